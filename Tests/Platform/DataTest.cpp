/*
 * Checks the helpers for digests, placeholders, JSON and addresses with fixed inputs and exact
 * outputs, without starting an engine. Refusals are tested by their messages, as callers rely on
 * these to find the place of an error.
 */
#include "Platform/Data/Digest.h"
#include "Platform/Net/Uri.h"
#include "Tests/Support/Fixture.h"

namespace {

TEST(Digest, MatchesThePublishedVectors) {
  EXPECT_EQ(Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");     // RFC 1321
  EXPECT_EQ(HmacSha256Hex("Jefe", "what do ya want for nothing?"),  // RFC 4231
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  const std::string abc = "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad";
  EXPECT_EQ(Sha256Hex("abc"), abc);  // FIPS 180
  Sha256 pieces;
  pieces.Add("a");
  pieces.Add("bc");
  EXPECT_EQ(pieces.Finish(), abc);
}

TEST(Text, FillsOnlyPlaceholdersThatFitOneArgument) {
  // Doubled braces stand for one brace, a positive width pads on the left and a negative one on
  // the right; the number format N0 leaves text as it is.
  EXPECT_EQ(FillPlaceholder("{{{0}}}|{0,4}|{0,-4:N0}|", "5B"), "{5B}|  5B|5B  |");
  for (const char* format : {"{1}", "{}", "{0", "0}", "{0,x}", "{0,2000000000}"}) {
    EXPECT_THROW(FillPlaceholder(format, ""), std::invalid_argument) << format;
  }
}

TEST(Json, WritesCompactAsciiInTheOrderGiven) {
  // The face is U+1F600, beyond four hex digits, so it becomes the pair D83D DE00. The lone byte
  // FF is not valid UTF-8 and turns into U+FFFD.
  const TextMap pairs{{"z", "\"\\/\b\t\n\f\r"}, {"中", "\x01\x7f😀"}, {"a", "\xff"}};
  EXPECT_EQ(JsonWriter::FromPairs(pairs.Pairs()),
            R"({"z":"\"\\/\b\t\n\f\r","\u4E2D":"\u0001\u007F\uD83D\uDE00","a":"\uFFFD"})");
}

TEST(Json, RefusesWhatDoesNotFitAndNamesThePlace) {
  // 2147483648 is one above the largest int32_t, and the last value would become -1 if it were cut
  // to 32 bits.
  for (const char* value : {"\"1\"", "1.5", "null", "true", "2147483648", "18446744073709551615"}) {
    const Json json = Json::Parse(Format(R"({{"a": [{{"b": {}}}]}})", value));
    EXPECT_THAT([&] { json.At("a").Items()[0].At("b").As<int32_t>(); }, Fails("a[0].b: expected"));
  }
  EXPECT_THAT([] { Json::Parse(std::string(100000, '[')); }, Fails("nested too deeply"));
  // Brackets inside a string do not count as nesting, and the escaped quote must not end the
  // string.
  EXPECT_NO_THROW(Json::Parse('"' + std::string(100, '[') + "\\\"" + std::string(100, '{') + '"'));
  EXPECT_THAT([] { Json::Parse(R"({"key": "secret)"); },
              testing::ThrowsMessage<std::exception>(Not(HasSubstr("secret"))));
}

TEST(Uri, SplitsAndEscapesAbsoluteAddressesOnly) {
  // A valid escape such as %41 is kept, while the stray % of %zz becomes %25. Everything from # on
  // is dropped, even the question mark in it.
  const Uri uri = Uri::Parse("HTTPS://host:1/a b/%41%zz?q=é#part?not");
  EXPECT_EQ(uri.Scheme(), "https");
  EXPECT_EQ(uri.AbsolutePath(), "/a%20b/%41%25zz");
  EXPECT_EQ(uri.Query(), "?q=%C3%A9");
  EXPECT_EQ(Uri::Unescape("a%20b+c%2%zz%"), "a b+c%2%zz%");
  for (const char* text : {"", "host/path", "/path", "//host", "http://", "http:x", "-x:y", "x:"}) {
    EXPECT_THAT([&] { Uri::Parse(text); }, Fails("not an absolute address")) << text;
  }
}

}  // namespace
