/*
 * Runs a plain console over pipes and compares the line it returns and the bytes it sends with the
 * expected ones. ReadOne fills the input pipe and closes its writing end before the console reads,
 * so input without a line end meets the end of file instead of blocking. The last test only
 * writes, so its console gets no usable input descriptor.
 */
#include "console/plain_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace prox {
namespace {

// Feeds input to a plain console through a pipe, reads one line and gives
// the line and what the console echoed.
struct Read {
  std::optional<std::string> line;
  std::string echo;
};

Read ReadOne(const std::string& input) {
  int in[2], out[2];
  EXPECT_EQ(::pipe(in), 0);
  EXPECT_EQ(::pipe(out), 0);
  // Nobody reads yet, so the input must fit in the pipe's buffer or this write would block.
  EXPECT_EQ(::write(in[1], input.data(), input.size()), static_cast<ssize_t>(input.size()));
  ::close(in[1]);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  PlainConsole console(in[0], out[1]);
  Read read{console.ReadLine(), ""};
  char buffer[4096];
  ssize_t n;
  // out[1] is still open, so an emptied pipe gives no end of file; the non-blocking read fails
  // instead and ends the loop.
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
    read.echo.append(buffer, static_cast<std::size_t>(n));
  }
  for (int fd : {in[0], out[0], out[1]}) ::close(fd);
  return read;
}

TEST(PlainConsoleTest, TheAnswerAsTypedItsEchoWithoutControlBytes) {
  struct Case {
    std::string input;
    std::string line;
    std::string echo;
  } cases[] = {
      {"dati.txt\n", "dati.txt", "dati.txt\n"},
      {"dati.txt\r\nrest\n", "dati.txt", "dati.txt\n"},
      {"citt\xC3\xA0\n", "citt\xC3\xA0", "citt\xC3\xA0\n"},
      {"\x1B]2;owned\x07\x1B[41mx\n", "\x1B]2;owned\x07\x1B[41mx",
       "\u2190]2;owned\u2022\u2190[41mx\n"},
      {"\t$a\n", "\t$a", "\u25CB$a\n"},
      {"no line end", "no line end", "no line end\n"},
      {std::string(300, 'y') + "\n", std::string(126, 'y'), std::string(126, 'y') + "\n"},
  };
  for (const Case& c : cases) {
    const Read read = ReadOne(c.input);
    ASSERT_TRUE(read.line.has_value()) << "input: " << c.input;
    EXPECT_EQ(*read.line, c.line) << "input: " << c.input;
    EXPECT_EQ(read.echo, c.echo) << "input: " << c.input;
  }
}

TEST(PlainConsoleTest, TheEndOfTheInputIsEchoedAsAnEmptyLine) {
  const Read read = ReadOne("");
  EXPECT_FALSE(read.line.has_value());
  EXPECT_EQ(read.echo, "\n");
}

// Text written as characters shows every control byte as its symbol, like
// an echoed answer; text written plainly keeps its line ends.
TEST(PlainConsoleTest, CharactersShowControlBytesAsSymbols) {
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  PlainConsole console(-1, out[1]);
  console.Write("Listing => ");
  console.WriteCharacters("a\nListing => FORGED.LIS\x1b[2J\x7f\x82");
  console.Write("\n");
  ::close(out[1]);
  std::string sent;
  char buffer[4096];
  ssize_t n;
  // The writing end is closed by now, so this read returns 0 once the pipe is empty.
  while ((n = ::read(out[0], buffer, sizeof buffer)) > 0) {
    sent.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  EXPECT_EQ(sent, "Listing => a\u25D9Listing => FORGED.LIS\u2190[2J\u2302\u00E9\n");
}

}  // namespace
}  // namespace prox
