file(REMOVE_RECURSE
  "libproxcore.a"
)
