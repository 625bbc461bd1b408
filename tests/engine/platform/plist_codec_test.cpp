/*
 * Exercises the plist codec in memory and on disk. Values are serialized and parsed back for
 * comparison, hand-written XML stands for documents of other writers, and a parameterized table of
 * malformed inputs pins down the error text and the rule that a failed parse leaves its output
 * alone. Further tests probe the nesting limit with documents at it and far beyond it. The file
 * tests save before they load, inside a temporary folder that goes away with its object.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/platform/plist.h"

using engine::platform::loadPlistFile;
using engine::platform::parsePlist;
using engine::platform::PlistValue;
using engine::platform::savePlistFile;
using engine::platform::serializePlist;

namespace {

// The text before body is 60 bytes long, a number the Truncated case relies on when it cuts the
// document at a fixed length.
std::string wrap(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + body + "</plist>\n";
}

std::string nestedArrays(int depth) {
    std::string s;
    for (int i = 0; i < depth; ++i) {
        s += "<array>";
    }
    for (int i = 0; i < depth; ++i) {
        s += "</array>";
    }
    return s;
}

// A parse failure is recorded with EXPECT, so the test goes on with whatever back then holds and
// the caller's comparisons run as well.
PlistValue roundTrip(const PlistValue& value) {
    PlistValue back;
    std::string error;
    EXPECT_TRUE(parsePlist(serializePlist(value), back, error)) << error;
    return back;
}

// Owns a fresh folder for one test: the constructor makes it, and the destructor removes it with
// its contents, also when an ASSERT leaves the test early.
class TempDir {
  public:
    TempDir() {
        // mkdtemp replaces the XXXXXX in place, so the pattern has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/ck_plist_XXXXXX";
        _path = mkdtemp(pattern);
    }
    ~TempDir() { std::filesystem::remove_all(_path); }
    std::string file(const std::string& name) const { return _path + "/" + name; }

  private:
    std::string _path;
};

}  // namespace

TEST(PlistCodec, EveryValueTypeSurvivesARoundTrip) {
    PlistValue::Dict dict;
    // The largest 64-bit integer has no exact double, so it would come back changed if the codec
    // passed integers through a floating-point number.
    dict["max"] = PlistValue(std::numeric_limits<int64_t>::max());
    dict["min"] = PlistValue(std::numeric_limits<int64_t>::min());
    dict["minusOne"] = PlistValue(int64_t{-1});
    dict["zero"] = PlistValue(int64_t{0});
    // XML folds a literal \r\n into \n on reading, so this text is equal again only if the
    // carriage return is written in another form, such as a character reference.
    dict["escaped"] = PlistValue("a < b && c > d \"q\" 'a' \r\n\tend");
    dict["japanese"] = PlistValue("お城をタップしてコインを集めよう");
    dict["chinese"] = PlistValue("點擊城堡收集金幣");
    // Text of nothing but spaces is easily dropped as formatting between elements; here it is the
    // value.
    dict["spaces"] = PlistValue("   ");
    dict["empty"] = PlistValue("");
    dict["pi"] = PlistValue(3.141592653589793);
    // Widened from float, this is about 1.15999997 and not 1.16, so a writer that rounds to a few
    // digits would fail the comparison.
    dict["float"] = PlistValue(static_cast<double>(1.16f));
    // The smallest positive double and, in the next entry, the largest finite one: the ends of the
    // range that printing and reading must cover.
    dict["tiny"] = PlistValue(5e-324);
    dict["huge"] = PlistValue(1.7976931348623157e308);
    dict["negative"] = PlistValue(-0.5);
    dict["yes"] = PlistValue(true);
    dict["no"] = PlistValue(false);
    dict["date"] = PlistValue(PlistValue::Date{1767225600});
    // One second before 1969-12-31 began, so 1969-12-30T23:59:59Z. Splitting it into day and time
    // needs rounding down, not toward zero.
    dict["before1970"] = PlistValue(PlistValue::Date{-86401});
    // Five bytes, one byte and no bytes take one, two and no padding characters in base64.
    dict["data"] = PlistValue(PlistValue::Data{0x00, 0xff, 0x10, 0x80, 0x7f});
    dict["oneByte"] = PlistValue(PlistValue::Data{0x41});
    dict["noBytes"] = PlistValue(PlistValue::Data{});
    dict["emptyArray"] = PlistValue(PlistValue::Array{});
    dict["emptyDict"] = PlistValue(PlistValue::Dict{});
    dict["key with <&> and 漢字"] = PlistValue(int64_t{7});
    PlistValue::Array nested{PlistValue(int64_t{1}), PlistValue("two"),
                             PlistValue(PlistValue::Array{PlistValue(3.5), PlistValue(PlistValue::Dict{})})};
    dict["nested"] = PlistValue(nested);
    PlistValue root(dict);

    PlistValue back = roundTrip(root);
    EXPECT_EQ(back, root);
    // These checks read single values directly, so the result does not rest on the equality
    // operator alone.
    EXPECT_EQ(back.find("max")->asInteger(), 9223372036854775807);
    EXPECT_EQ(back.find("escaped")->asString(), "a < b && c > d \"q\" 'a' \r\n\tend");
    EXPECT_EQ(back.find("date")->type(), PlistValue::Type::Date);
}

// NaN is unequal even to itself, so the elements are checked one by one, the last with isnan, and
// not by comparing whole values.
TEST(PlistCodec, SpecialRealsRoundTrip) {
    PlistValue back =
        roundTrip(PlistValue(PlistValue::Array{PlistValue(std::numeric_limits<double>::infinity()),
                                               PlistValue(-std::numeric_limits<double>::infinity()),
                                               PlistValue(std::numeric_limits<double>::quiet_NaN())}));
    ASSERT_EQ(back.asArray().size(), 3u);
    EXPECT_EQ(back.asArray()[0].asReal(), std::numeric_limits<double>::infinity());
    EXPECT_EQ(back.asArray()[1].asReal(), -std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(back.asArray()[2].asReal()));
}

// Covers notations a parser must accept though a writer need not use them: a DOCTYPE, a comment, a
// plus sign and spaces around an integer, an exponent with a capital E, CDATA amid plain text, and
// base64 broken over lines.
TEST(PlistCodec, ReadsWhatOtherWritersProduce) {
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//X//DTD PLIST 1.0//EN\" \"http://example.com/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n"
        "  <!-- a comment -->\n"
        "  <key>n</key>\n  <integer> +42 </integer>\n"
        "  <key>r</key><real>-1.5E3</real>\n"
        "  <key>s</key><string>x<![CDATA[<raw & text>]]>y &#x6F22;&amp;</string>\n"
        "  <key>d</key><data>\n    AAEC\n    Aw==\n  </data>\n"
        "  <key>t</key><date>2038-01-19T03:14:08Z</date>\n"
        "  <key>b</key><true/>\n"
        "</dict>\n</plist>\n";
    PlistValue root;
    std::string error;
    ASSERT_TRUE(parsePlist(xml, root, error)) << error;
    EXPECT_EQ(root.find("n")->asInteger(), 42);
    EXPECT_EQ(root.find("r")->asReal(), -1500.0);
    // The text before the CDATA section, its raw content and the decoded references after it are
    // joined into one string; &#x6F22; is 漢.
    EXPECT_EQ(root.find("s")->asString(), "x<raw & text>y 漢&");
    // AAEC decodes to 0, 1, 2 and Aw== to 3; the line breaks and indentation around them do not
    // count.
    EXPECT_EQ(root.find("d")->asData(), (PlistValue::Data{0, 1, 2, 3}));
    // This is 2^31, one second more than a signed 32-bit time can hold.
    EXPECT_EQ(root.find("t")->asDate().unixSeconds, 2147483648);
    EXPECT_TRUE(root.find("b")->asBool());
    EXPECT_EQ(root.find("missing"), nullptr);
    // Looking up a key in a value that is no dictionary gives null, just as a missing key does.
    EXPECT_EQ(root.find("n")->find("x"), nullptr);
}

// Strings are not parsed as numbers, so "12" answers 0. Between the numeric types there is a
// conversion: a real is cut toward zero, one too large stops at the int64_t maximum, and NaN
// becomes 0.
TEST(PlistCodec, AccessorsOfAnotherTypeAnswerNeutralValues) {
    PlistValue text("12");
    EXPECT_EQ(text.asInteger(), 0);
    EXPECT_FALSE(text.asBool());
    EXPECT_TRUE(text.asArray().empty());
    EXPECT_TRUE(PlistValue(int64_t{5}).asString().empty());
    EXPECT_EQ(PlistValue(2.9).asInteger(), 2);
    EXPECT_EQ(PlistValue(-2.9).asInteger(), -2);
    EXPECT_EQ(PlistValue(1e30).asInteger(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(PlistValue(std::nan("")).asInteger(), 0);
    EXPECT_EQ(PlistValue(int64_t{3}).asReal(), 3.0);
}

struct MalformedCase {
    // Becomes the last part of the test's name, so it has to be unique and may hold only letters,
    // digits and underscores.
    const char* name;
    std::string xml;
    // A part of the expected message, not all of it, so the wording around it can change.
    const char* errorPart;
};

class PlistMalformed : public testing::TestWithParam<MalformedCase> {};

// out begins with a known entry, so a parser that filled its output before finding the error would
// be caught by the last comparison.
TEST_P(PlistMalformed, IsAnErrorAndLeavesTheOutputAlone) {
    const MalformedCase& c = GetParam();
    PlistValue out(PlistValue::Dict{{"kept", PlistValue(int64_t{1})}});
    const PlistValue before = out;
    std::string error;
    EXPECT_FALSE(parsePlist(c.xml, out, error));
    EXPECT_NE(error.find(c.errorPart), std::string::npos) << "error was: " << error;
    EXPECT_EQ(out, before);
}

// Truncated keeps 70 bytes, 60 from wrap and 10 of the body, so the text ends inside a tag, at
// <dict><key. IntegerBeyond64Bits is the int64_t maximum plus one. NulByte passes the length 10
// because a string built from the bare literal would end before the NUL. DeepNesting needs
// PLIST_MAX_DEPTH to stay below 300.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PlistMalformed,
    testing::Values(
        MalformedCase{"Empty", "", "line"}, MalformedCase{"NotXml", "coins: 12", "document element"},
        MalformedCase{"Truncated", wrap("<dict><key>_coinNum</key><string>12").substr(0, 70), "line"},
        MalformedCase{"WrongNesting", wrap("<dict><key>a</key><array></dict></array>"), "line"},
        MalformedCase{"KeyWithoutValue", wrap("<dict><key>a</key><integer>1</integer><key>b</key></dict>"),
                      "key 'b' has no value"},
        MalformedCase{"KeyFollowedByKey", wrap("<dict><key>a</key><key>b</key><true/></dict>"),
                      "key 'a' has no value"},
        MalformedCase{"ValueWithoutKey", wrap("<dict><integer>1</integer></dict>"), "where a <key> belongs"},
        MalformedCase{"DuplicateKey", wrap("<dict><key>a</key><true/><key>a</key><false/></dict>"),
                      "duplicate key"},
        MalformedCase{"NonNumericInteger", wrap("<integer>12abc</integer>"), "is not a number"},
        MalformedCase{"EmptyInteger", wrap("<integer></integer>"), "is not a number"},
        MalformedCase{"RealAsInteger", wrap("<integer>1.5</integer>"), "is not a number"},
        MalformedCase{"IntegerBeyond64Bits", wrap("<integer>9223372036854775808</integer>"),
                      "does not fit in 64 bits"},
        MalformedCase{"NonNumericReal", wrap("<real>fast</real>"), "is not a number"},
        MalformedCase{"BadDate", wrap("<date>2026-02-30T00:00:00Z</date>"), "date"},
        MalformedCase{"BadBase64", wrap("<data>AA*=</data>"), "base64"},
        MalformedCase{"ElementInString", wrap("<string>a<b/></string>"), "element inside <string>"},
        MalformedCase{"TextInArray", wrap("<array>loose<true/></array>"), "text inside <array>"},
        MalformedCase{"NonEmptyBoolean", wrap("<true>yes</true>"), "must be empty"},
        MalformedCase{"UnknownElement", wrap("<set/>"), "unknown element"},
        MalformedCase{"TwoRootValues", wrap("<true/><false/>"), "more than one value"},
        MalformedCase{"NoRootValue", wrap(""), "holds no value"},
        MalformedCase{"WrongRoot", "<dict><key>a</key><true/></dict>", "not <plist>"},
        MalformedCase{"InvalidUtf8", wrap("<string>\xff\xfe</string>"), "invalid UTF-8"},
        MalformedCase{"DeepNesting", wrap(nestedArrays(300)), "nesting deeper than"},
        MalformedCase{"NulReference", wrap("<string>5&#0;00</string>"), "NUL"},
        MalformedCase{"NulHexReference", wrap("<dict><key>a&#x000;</key><true/></dict>"), "NUL"},
        MalformedCase{"NulByte", wrap(std::string("<string>5\0", 10) + "00</string>"), "NUL"},
        // Read, these would be bytes that are no UTF-8, and the value could not be written back.
        MalformedCase{"ReferenceBeyondUnicode", wrap("<string>18&#44674407;709</string>"),
                      "no Unicode character"},
        MalformedCase{"HexReferenceBeyondUnicode", wrap("<key>&#x110000;</key>"), "no Unicode character"},
        MalformedCase{"LongReference", wrap("<string>&#99999999999999999999;</string>"),
                      "no Unicode character"},
        MalformedCase{"SurrogateReference", wrap("<string>&#xD800;</string>"), "no Unicode character"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return std::string(info.param.name); });

TEST(PlistCodec, ReferencesThatAreNotNulAreRead) {
    // Zeros in a reference do not make it NUL: &#100; is d and &#x30; is the digit 0. &amp;#0; is
    // decoded once, to the text &#0;, and &#; without digits stays text. The last row holds valid
    // code points at the edges: U+10FFFF is the highest, while U+E000 and 55295 (U+D7FF) enclose
    // the surrogates.
    const std::pair<std::string, std::string> cases[] = {
        {"<string>a&amp;#0;b</string>", "a&#0;b"},
        {"<string>&#100;&#x30;&#10;</string>", "d0\n"},
        {"<string>&#;</string>", "&#;"},
        {"<string>&#x10FFFF;&#xE000;&#55295;</string>", "\xF4\x8F\xBF\xBF\xEE\x80\x80\xED\x9F\xBF"},
    };
    for (const auto& [body, text] : cases) {
        PlistValue out;
        std::string error;
        EXPECT_TRUE(parsePlist(wrap(body), out, error)) << body << ": " << error;
        EXPECT_EQ(out.asString(), text) << body;
    }
}

// The limit itself is allowed, and the <plist> element around the arrays takes none of it.
TEST(PlistCodec, NestingAtTheLimitIsRead) {
    PlistValue out;
    std::string error;
    EXPECT_TRUE(parsePlist(wrap(nestedArrays(engine::platform::PLIST_MAX_DEPTH)), out, error)) << error;
}

TEST(PlistCodec, AMillionDeepDocumentIsRefusedWithoutExhaustingTheStack) {
    const int depth = 1000000;
    std::string body;
    body.reserve(static_cast<size_t>(depth) * 15);
    for (int i = 0; i < depth; ++i) {
        body += "<dict><key>k</key>";
    }
    for (int i = 0; i < depth; ++i) {
        body += "</dict>";
    }
    PlistValue out;
    std::string error;
    EXPECT_FALSE(parsePlist(wrap(body), out, error));
    // The innermost key has no value, which is an error too. Expecting the nesting message shows
    // that the depth was refused first.
    EXPECT_NE(error.find("nesting deeper than"), std::string::npos) << error;
}

TEST(PlistFile, SaveAndLoadAgree) {
    TempDir dir;
    const std::string path = dir.file("data.plist");
    // The coin number is 2^64 - 1, too large for int64_t, and is therefore stored as a string.
    PlistValue root(PlistValue::Dict{{"_coinNum", PlistValue("18446744073709551615")},
                                     {"_castleLevel", PlistValue(int64_t{6})}});
    std::string error;
    ASSERT_TRUE(savePlistFile(path, root, error)) << error;
    // No file with the .tmp suffix may remain next to the target after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    PlistValue back;
    ASSERT_TRUE(loadPlistFile(path, back, error)) << error;
    EXPECT_EQ(back, root);

    // The second value lacks _coinNum, so equality shows that saving replaces the old file and
    // loading replaces what back held, with no merging.
    PlistValue second(PlistValue::Dict{{"_castleLevel", PlistValue(int64_t{2})}});
    ASSERT_TRUE(savePlistFile(path, second, error)) << error;
    ASSERT_TRUE(loadPlistFile(path, back, error)) << error;
    EXPECT_EQ(back, second);
}

TEST(PlistFile, FailuresAreReportedWithThePath) {
    TempDir dir;
    PlistValue out;
    std::string error;
    EXPECT_FALSE(loadPlistFile(dir.file("absent.plist"), out, error));
    EXPECT_NE(error.find("absent.plist"), std::string::npos);

    // Saving does not create the folders above the file; it fails and names the path.
    EXPECT_FALSE(savePlistFile(dir.file("no/such/dir/data.plist"), PlistValue(true), error));
    EXPECT_NE(error.find("no/such/dir"), std::string::npos);
}

TEST(PlistFile, AHundredMegabyteFileIsRefused) {
    TempDir dir;
    const std::string path = dir.file("big.plist");
    {
        std::ofstream file(path, std::ios::binary);
        file << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><string>";
        // Writing a 1 MiB chunk 100 times keeps the test from holding the whole text in memory.
        // The document is well formed, so size is the one reason to refuse it.
        const std::string chunk(1 << 20, 'a');
        for (int i = 0; i < 100; ++i) {
            file << chunk;
        }
        file << "</string></plist>\n";
    }
    PlistValue out;
    std::string error;
    EXPECT_FALSE(loadPlistFile(path, out, error));
    EXPECT_NE(error.find("larger than the limit"), std::string::npos) << error;
    EXPECT_TRUE(out.asString().empty());
}
