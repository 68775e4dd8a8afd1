// Test support: a strict, tiny checker of XML well-formedness, enough for the
// pages and pictures the report writes (elements, attributes, character and
// the five predefined entity references, comments, an XML declaration and a
// leading <!DOCTYPE ...>; no CDATA, no internal subset).
//
// XmlError returns "" for a well-formed document, else what is wrong and the
// byte offset where it was found. SvgFragments cuts out every <svg ...> ...
// </svg> (not nested) so each picture can be checked on its own.
#ifndef PROX_SUPPORT_XML_CHECK_H_
#define PROX_SUPPORT_XML_CHECK_H_

#include <cctype>
#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace prox::testing {

// Walks the text once with a single cursor, pos_, by recursive descent: Element reads a start tag
// and hands its children to Content, which calls Element again for nested ones. A reader starts
// with the cursor on its construct and, on success, leaves it just past the end. The first failure
// is kept in error_, and the loops and callers test it to unwind, so a new reader must do the
// same. The cursor is never reset, so an object serves for one Check, and the text must outlive it
// because only a view is held.
class XmlChecker {
 public:
  explicit XmlChecker(std::string_view doc) : doc_(doc) {}

  std::string Check() {
    SkipProlog();
    if (!error_.empty()) return error_;
    if (!At("<")) return Fail("no root element");
    Element();
    if (error_.empty()) SkipMisc();
    // Comments, processing instructions and white space may follow the root; a second element or
    // stray text leaves the cursor short of the end.
    if (error_.empty() && pos_ != doc_.size()) Fail("content after the root element");
    return error_;
  }

 private:
  static bool NameStart(char c) {
    // Bytes from 0x80 up are accepted undecoded, so UTF-8 names pass. The casts matter because
    // isalpha is undefined for a negative char.
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
  }
  static bool NameChar(char c) {
    return NameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '-' || c == '.';
  }
  // Near the end substr gives a shorter piece, which compares unequal, so no length test is
  // needed. A cursor beyond the end would make substr throw, which is why callers stop on an error
  // first.
  bool At(std::string_view s) const { return doc_.substr(pos_, s.size()) == s; }
  std::string Fail(std::string_view what) {
    // Later failures met while unwinding do not replace the first, so the offset stays that of the
    // original fault.
    if (error_.empty()) error_ = std::string(what) + " at offset " + std::to_string(pos_);
    return error_;
  }
  void SkipSpace() {
    while (pos_ < doc_.size() && std::isspace(static_cast<unsigned char>(doc_[pos_]))) ++pos_;
  }
  void SkipPast(std::string_view end, std::string_view what) {
    const std::size_t found = doc_.find(end, pos_);
    if (found == std::string_view::npos) {
      Fail(std::string("unclosed ") + std::string(what));
      pos_ = doc_.size();
      return;
    }
    pos_ = found + end.size();
  }
  void Comment() {
    pos_ += 4;
    // XML forbids "--" inside a comment, so the first one found must begin "-->"; "<!-- a -- b
    // -->" fails here.
    const std::size_t end = doc_.find("--", pos_);
    if (end == std::string_view::npos || doc_.substr(end, 3) != "-->") {
      Fail("bad comment");
      return;
    }
    pos_ = end + 3;
  }
  void SkipMisc() {
    // White space is skipped before each test, including the last, so Check can compare the cursor
    // with the end directly.
    for (SkipSpace(); error_.empty() && (At("<!--") || At("<?")); SkipSpace()) {
      if (At("<!--")) {
        Comment();
      } else {
        SkipPast("?>", "processing instruction");
      }
    }
  }
  void SkipProlog() {
    SkipMisc();
    if (At("<!DOCTYPE")) {
      // A "[" before the first ">" means an internal subset, whose own ">" would end the skip too
      // early. With no ">" at all, the count is clamped to the rest of the text.
      if (doc_.substr(pos_, doc_.find('>', pos_) - pos_).find('[') != std::string_view::npos) {
        Fail("internal subset not supported");
        return;
      }
      SkipPast(">", "doctype");
    }
    SkipMisc();
  }
  std::string Name() {
    const std::size_t start = pos_;
    if (pos_ >= doc_.size() || !NameStart(doc_[pos_])) {
      Fail("bad name");
      return {};
    }
    while (pos_ < doc_.size() && NameChar(doc_[pos_])) ++pos_;
    return std::string(doc_.substr(start, pos_ - start));
  }
  void Reference() {
    const std::size_t end = doc_.find(';', pos_);
    // The limit lets a body of at most 11 characters through, so a bare "&" is not paired with a
    // distant semicolon.
    if (end == std::string_view::npos || end - pos_ > 12) {
      Fail("bad reference");
      return;
    }
    const std::string_view body = doc_.substr(pos_ + 1, end - pos_ - 1);
    static const std::set<std::string_view> kNamed = {"amp", "lt", "gt", "quot", "apos"};
    bool ok = kNamed.count(body) > 0;
    if (!ok && body.size() > 1 && body[0] == '#') {
      const bool hex = body[1] == 'x';
      const std::string_view digits = body.substr(hex ? 2 : 1);
      // "&#;" and "&#x;" have no digits and are refused; the hexadecimal mark must be a lower-case
      // x.
      ok = !digits.empty();
      for (const char c : digits) {
        ok = ok && (hex ? std::isxdigit(static_cast<unsigned char>(c))
                        : std::isdigit(static_cast<unsigned char>(c)));
      }
    }
    if (!ok) {
      Fail("unknown reference");
      return;
    }
    pos_ = end + 1;
  }
  void Attributes(bool* empty) {
    std::set<std::string> seen;
    for (;;) {
      const std::size_t before = pos_;
      SkipSpace();
      if (At("/>")) {
        pos_ += 2;
        *empty = true;
        return;
      }
      if (At(">")) {
        ++pos_;
        *empty = false;
        return;
      }
      // No white space was skipped and the tag did not close, as in a="1"b="2", where the second
      // name touches the first value.
      if (pos_ == before) {
        Fail("no space before attribute");
        return;
      }
      const std::string name = Name();
      if (!error_.empty()) return;
      if (!seen.insert(name).second) {
        Fail("duplicate attribute " + name);
        return;
      }
      SkipSpace();
      if (!At("=")) {
        Fail("attribute without value");
        return;
      }
      ++pos_;
      SkipSpace();
      AttributeValue();
      if (!error_.empty()) return;
    }
  }
  void AttributeValue() {
    if (pos_ >= doc_.size() || (doc_[pos_] != '"' && doc_[pos_] != '\'')) {
      Fail("unquoted attribute value");
      return;
    }
    const char quote = doc_[pos_++];
    // Reference either moves the cursor or sets the error, so the loop cannot stand still.
    while (error_.empty() && pos_ < doc_.size() && doc_[pos_] != quote) {
      if (doc_[pos_] == '<') {
        Fail("< in attribute value");
      } else if (doc_[pos_] == '&') {
        Reference();
      } else {
        ++pos_;
      }
    }
    if (error_.empty() && pos_ >= doc_.size()) Fail("unclosed attribute value");
    ++pos_;
  }
  // Content up to and including the end tag of `name`.
  void Content(const std::string& name) {
    while (error_.empty()) {
      if (pos_ >= doc_.size()) {
        Fail("unclosed element " + name);
        return;
      }
      // The order of these tests matters: a plain "<" would also match end tags, comments and
      // instructions, so it comes after them.
      if (At("</")) {
        pos_ += 2;
        const std::string end = Name();
        SkipSpace();
        if (error_.empty() && (end != name || !At(">"))) Fail("end tag does not match " + name);
        ++pos_;
        return;
      }
      if (At("<!--")) {
        Comment();
      } else if (At("<?")) {
        SkipPast("?>", "processing instruction");
      } else if (At("<")) {
        Element();
      } else if (At("&")) {
        Reference();
      } else if (At("]]>")) {
        Fail("]]> in text");
      } else {
        ++pos_;
      }
    }
  }
  void Element() {
    // Element and Content call each other, so the limit bounds the stack; the 201st open level
    // fails.
    if (++depth_ > 200) {
      Fail("nesting too deep");
      return;
    }
    ++pos_;
    const std::string name = Name();
    bool empty = false;
    if (error_.empty()) Attributes(&empty);
    if (error_.empty() && !empty) Content(name);
    --depth_;
  }

  std::string_view doc_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  std::string error_;
};

// How many times needle stands in text, overlapping ones counted.
inline std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + 1)) {
    ++n;
  }
  return n;
}

inline std::string XmlError(std::string_view doc) { return XmlChecker(doc).Check(); }

inline std::vector<std::string> SvgFragments(const std::string& page) {
  std::vector<std::string> out;
  for (std::size_t at = page.find("<svg"); at != std::string::npos;
       at = page.find("<svg", at + 1)) {
    const std::size_t end = page.find("</svg>", at);
    // An opening without an end tag ends the search; the fragments found before it are still
    // returned.
    if (end == std::string::npos) break;
    out.push_back(page.substr(at, end + 6 - at));
  }
  return out;
}

}  // namespace prox::testing

#endif  // PROX_SUPPORT_XML_CHECK_H_
