// XML data binding: text forms of scalars, the record and container rules, a round trip through a
// file, the bound char const* read and the load helpers' handling of bad input.
#include "engine/core/XMLBinding.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace BindingTest
{
// The defaults matter: a member whose element is absent from the document keeps the value it had
// before the load.
struct Record_s
{
    int m_count = 0;
    bool m_flag = false;
    float m_scale = 0.0f;
    unsigned int m_total = 0;
    std::string m_name;
    std::vector<std::string> m_items;
    std::vector<int> m_numbers;
};

// How a record declares its binding: a function-local static list of tagged members.
Engine::XMLBinding<Record_s> const& GetXMLBinding(Record_s const&, Engine::Identity<Record_s>)
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid. The list order is also the order in which elements are written.
    static Engine::MemberXMLBinding<Record_s> const s_binding{
        {"COUNT", Engine::Member(&Record_s::m_count)},     {"FLAG", Engine::Member(&Record_s::m_flag)},
        {"SCALE", Engine::Member(&Record_s::m_scale)},     {"TOTAL", Engine::Member(&Record_s::m_total)},
        {"NAME", Engine::Member(&Record_s::m_name)},       {"VEC", Engine::Member(&Record_s::m_items)},
        {"NUMBERS", Engine::Member(&Record_s::m_numbers)},
    };
    return s_binding;
}

// Two members under one tag, as a store record keeps its two money counters.
struct TwoTags_s
{
    // Starting at -1 shows whether a member was read at all, since the test's document holds only
    // 5 and 7.
    int m_first = -1;
    int m_second = -1;
};

// Stands in the same namespace as its record, which is where argument-dependent lookup searches
// for an overload taking that type.
Engine::XMLBinding<TwoTags_s> const& GetXMLBinding(TwoTags_s const&, Engine::Identity<TwoTags_s>)
{
    static Engine::MemberXMLBinding<TwoTags_s> const s_binding{
        {"ITAG", Engine::Member(&TwoTags_s::m_first)},
        {"ITAG", Engine::Member(&TwoTags_s::m_second)},
    };
    return s_binding;
}

struct Text_s
{
    // A raw pointer instead of a std::string, so that reading it goes through the length-limited
    // char const* conversion.
    char const* m_text = nullptr;
};

Engine::XMLBinding<Text_s> const& GetXMLBinding(Text_s const&, Engine::Identity<Text_s>)
{
    static Engine::MemberXMLBinding<Text_s> const s_binding{{"TEXT", Engine::Member(&Text_s::m_text)}};
    return s_binding;
}
} // namespace BindingTest

namespace
{
using BindingTest::Record_s;

// Loads the XML over a copy of the given record, so a test can reuse one start record for several
// documents. The check is an EXPECT because the ASSERT macros cannot be used in a function that
// returns a value.
template <typename R>
R ReadRecord(char const* xml, R record = R())
{
    EXPECT_TRUE(Engine::XMLLoadRecordText(xml, std::strlen(xml), &record)) << xml;
    return record;
}

// The start value shows whether a conversion wrote anything: when bad text turns a 5 into 0, the 0
// was stored and not merely left there.
template <typename T>
T ReadAs(char const* text, T start = T())
{
    Engine::ConvertFromString<T>(text, &start);
    return start;
}

// Widening to double lets cases of different types share one table. The integers used, up to
// 1099511627776, are represented exactly.
template <typename T>
double ReadNumber(char const* text, T start = T())
{
    return static_cast<double>(ReadAs<T>(text, start));
}

// Prints in compact mode, without line breaks or indentation, so that tests can compare the whole
// output as one string. The text is copied into the result before the printer that holds it is
// destroyed.
template <typename R>
std::string WriteRecord(R const& record)
{
    tinyxml2::XMLDocument document;
    EXPECT_TRUE(Engine::XMLWriteRecord(document, "R", record));
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    return printer.CStr();
}

TEST(XMLBindingText, WrittenForms)
{
    struct Case_s
    {
        char const* m_label;
        std::string m_written;
        char const* m_expected;
    };
    // Floating-point values keep six significant digits and change to exponent form below 1e-4 or
    // once the rounded value reaches 1e6: 100000 stays as it is, 1234567 becomes 1.23457e+06 and
    // 0.00001 becomes 1e-05. The unsigned long case is the largest 64-bit value, so it relies on a
    // platform where long has 64 bits.
    Case_s const cases[] = {
        {"bool true", Engine::ConvertToString(true), "1"},
        {"bool false", Engine::ConvertToString(false), "0"},
        {"int", Engine::ConvertToString(-42), "-42"},
        {"unsigned int", Engine::ConvertToString(4000000000u), "4000000000"},
        {"unsigned long", Engine::ConvertToString(18446744073709551615ul), "18446744073709551615"},
        {"unsigned char is a number", Engine::ConvertToString(static_cast<unsigned char>(65)), "65"},
        {"unsigned short", Engine::ConvertToString(static_cast<unsigned short>(65535)), "65535"},
        {"float 0.5", Engine::ConvertToString(0.5f), "0.5"},
        {"float 100000", Engine::ConvertToString(100000.0f), "100000"},
        {"float 1234567", Engine::ConvertToString(1234567.0f), "1.23457e+06"},
        {"float 0.00001", Engine::ConvertToString(0.00001f), "1e-05"},
        {"float 0.1", Engine::ConvertToString(0.1f), "0.1"},
        {"double 0.5", Engine::ConvertToString(0.5), "0.5"},
        {"double 100000", Engine::ConvertToString(100000.0), "100000"},
        {"double 1234567", Engine::ConvertToString(1234567.0), "1.23457e+06"},
        {"double 0.00001", Engine::ConvertToString(0.00001), "1e-05"},
        {"double -0.0001", Engine::ConvertToString(-0.0001), "-0.0001"},
        {"string", Engine::ConvertToString(std::string("a b<c")), "a b<c"},
        {"char const*", Engine::ConvertToString("xyz"), "xyz"},
        {"null char const*", Engine::ConvertToString(static_cast<char const*>(nullptr)), ""},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(c.m_written, c.m_expected) << c.m_label;
    }
}

TEST(XMLBindingText, FloatsMatchDefaultStreamOutput)
{
    // Includes values on both sides of a change of form: 999999.4 rounds to 999999, while 999999.6
    // rounds up to 1e+06. Negative zero keeps its sign.
    double const values[] = {0.0,  -0.0,   1.0,     3.14159265, 999999.4, 999999.6,
                             1e-4, 1.5e-5, -2.5e10, 123.456789, 1e300};
    for (double value : values)
    {
        std::ostringstream doubleStream;
        doubleStream << value;
        EXPECT_EQ(Engine::ConvertToString(value), doubleStream.str());
        std::ostringstream floatStream;
        floatStream << static_cast<float>(value);
        EXPECT_EQ(Engine::ConvertToString(static_cast<float>(value)), floatStream.str());
    }
}

TEST(XMLBindingText, ReadForms)
{
    struct Case_s
    {
        char const* m_label;
        double m_read;
        double m_expected;
    };
    // Text that is not a number stores 0 and does not leave the old value, which is why the
    // garbage cases start from something other than zero. The narrowed case wraps: 300 - 256 = 44.
    // The small float is compared with 1e-05f because the double 1e-05 is a slightly different
    // number.
    Case_s const cases[] = {
        {"bool 1", ReadNumber<bool>("1"), 1},
        {"bool 0", ReadNumber<bool>("0", true), 0},
        {"bool garbage is 0", ReadNumber<bool>("yes", true), 0},
        {"int", ReadNumber<int>("-123"), -123},
        {"int leading space", ReadNumber<int>("  77"), 77},
        {"int garbage is 0", ReadNumber<int>("abc", 5), 0},
        {"int empty is 0", ReadNumber<int>("", 5), 0},
        {"int null is 0", ReadNumber<int>(nullptr, 5), 0},
        {"unsigned int", ReadNumber<unsigned int>("4000000000"), 4000000000.0},
        {"unsigned int garbage", ReadNumber<unsigned int>("x1", 5), 0},
        {"unsigned long", ReadNumber<unsigned long>("1099511627776"), 1099511627776.0},
        {"unsigned char number", ReadNumber<unsigned char>("200"), 200},
        {"unsigned char not a character", ReadNumber<unsigned char>("7"), 7},
        {"unsigned char narrowed", ReadNumber<unsigned char>("300"), 44},
        {"unsigned short", ReadNumber<unsigned short>("65535"), 65535},
        {"unsigned short garbage", ReadNumber<unsigned short>("?", 9), 0},
        {"float exponent", ReadNumber<float>("1.23457e+06"), 1234570},
        {"float small", ReadNumber<float>("1e-05"), static_cast<double>(1e-05f)},
        {"float garbage is 0", ReadNumber<float>("abc", 2.0f), 0},
        {"double", ReadNumber<double>("0.5"), 0.5},
        {"double garbage is 0", ReadNumber<double>("--", 2.0), 0},
    };
    for (Case_s const& c : cases)
    {
        EXPECT_EQ(c.m_read, c.m_expected) << c.m_label;
    }
    // Strings are taken whole: the spaces at both ends survive, unlike the leading spaces a number
    // skips.
    EXPECT_EQ(ReadAs<std::string>(" whole text, kept "), " whole text, kept ");
    EXPECT_STREQ(ReadAs<char const*>("abc"), "abc");
}

TEST(XMLBindingScalar, ReadsOnlyAFirstTextChild)
{
    struct Case_s
    {
        char const* m_xml;
        bool m_read;
        int m_value;
    };
    // The result says whether there was text to read, not whether it made sense: "junk" succeeds
    // and stores 0. Only the first child counts, so a comment in front of the 12 makes the element
    // unreadable.
    Case_s const cases[] = {
        {"<A>12</A>", true, 12},
        {"<A>junk</A>", true, 0},
        {"<A/>", false, -1},
        {"<A><B>12</B></A>", false, -1},
        {"<A><!--note-->12</A>", false, -1},
    };
    for (Case_s const& c : cases)
    {
        tinyxml2::XMLDocument document;
        // Has to stop the test on failure, because RootElement is null when there is no parsed
        // root.
        ASSERT_EQ(document.Parse(c.m_xml), tinyxml2::XML_SUCCESS);
        // No case expects -1 after a successful read, so a value still at -1 means the failed read
        // left its target alone.
        int value = -1;
        EXPECT_EQ(
            Engine::GetXMLBinding(value, Engine::IdentityBase()).fromXml(document.RootElement(), &value, {}),
            c.m_read)
            << c.m_xml;
        EXPECT_EQ(value, c.m_value) << c.m_xml;
    }
}

TEST(XMLBindingRecord, ReadingRules)
{
    // Each preset differs from the record's default, so a kept value cannot be confused with a
    // reset one.
    Record_s start;
    start.m_count = 9;
    start.m_total = 8;
    start.m_name = "keep";
    start.m_items = {"old"};

    // Tags match without regard to case.
    Record_s record = ReadRecord("<R><count>5</count><Flag>1</Flag><sCaLe>0.25</sCaLe></R>", start);
    EXPECT_EQ(record.m_count, 5);
    EXPECT_TRUE(record.m_flag);
    EXPECT_EQ(record.m_scale, 0.25f);

    // Unknown elements are ignored, order does not matter, missing members keep their values.
    record = ReadRecord("<R><JUNK>9</JUNK><TOTAL>3</TOTAL><COUNT>4</COUNT></R>", start);
    EXPECT_EQ(record.m_total, 3u);
    EXPECT_EQ(record.m_count, 4);
    EXPECT_EQ(record.m_name, "keep");
    EXPECT_EQ(record.m_items, std::vector<std::string>{"old"});

    // An element whose first child is an element reads as missing; so does one with no text.
    record = ReadRecord("<R><COUNT><X>1</X></COUNT><NAME/></R>", start);
    // ReadRecord also checks that the load succeeded, so an unreadable member is skipped without
    // failing the record around it.
    EXPECT_EQ(record.m_count, 9);
    EXPECT_EQ(record.m_name, "keep");

    // An empty container element reads as an empty container; item names do not matter.
    record = ReadRecord("<R><VEC/><NUMBERS><X>1</X><Y>-2</Y></NUMBERS></R>", start);
    // A container that is read replaces the old contents and does not add to them, so "old" is
    // gone.
    EXPECT_TRUE(record.m_items.empty());
    EXPECT_EQ(record.m_numbers, (std::vector<int>{1, -2}));

    // An item that cannot be read fails the whole container, which keeps its old value.
    record = ReadRecord("<R><VEC><VEC>a</VEC><VEC/></VEC></R>", start);
    // The first item, "a", was readable, but it is not kept either: the container changes
    // completely or not at all.
    EXPECT_EQ(record.m_items, std::vector<std::string>{"old"});
}

// An empty string does not survive a round trip into a record that already has a value. It is
// written as an element without text, and such an element reads as missing.
TEST(XMLBindingRecord, EmptyStringWrittenThenReadFails)
{
    Record_s record;
    record.m_name = "";
    std::string const xml = WriteRecord(record);
    EXPECT_NE(xml.find("<NAME/>"), std::string::npos) << xml;

    Record_s start;
    start.m_name = "previous";
    EXPECT_EQ(ReadRecord(xml.c_str(), start).m_name, "previous");
}

TEST(XMLBindingRecord, TwoMembersWithOneTag)
{
    BindingTest::TwoTags_s const read =
        ReadRecord<BindingTest::TwoTags_s>("<R><ITAG>5</ITAG><ITAG>7</ITAG></R>");
    // Reading looks up a member for each element and stops at the first with that tag, so 5 and
    // then 7 both go into m_first and m_second is never reached.
    EXPECT_EQ(read.m_first, 7);
    EXPECT_EQ(read.m_second, -1);

    BindingTest::TwoTags_s written;
    written.m_first = 1;
    written.m_second = 2;
    // Writing goes through the members instead, so both values appear. Read back into a fresh
    // record, this output would give 2 and -1, not 1 and 2.
    EXPECT_EQ(WriteRecord(written), "<R><ITAG>1</ITAG><ITAG>2</ITAG></R>");
}

TEST(XMLBindingRecord, ContainersNestElementsNamedLikeTheirParent)
{
    Record_s record;
    record.m_items = {"a", "b"};
    record.m_numbers = {};
    // Elements follow the order of the binding list, and members at their default value are
    // written too. Each item repeats the tag of its container; an empty string or container leaves
    // an element with no content.
    EXPECT_EQ(WriteRecord(record), "<R><COUNT>0</COUNT><FLAG>0</FLAG><SCALE>0</SCALE><TOTAL>0</TOTAL><NAME/>"
                                   "<VEC><VEC>a</VEC><VEC>b</VEC></VEC><NUMBERS/></R>");
}

TEST(XMLBindingRecord, RoundTripThroughAFile)
{
    TestSupport::TempDir dir;
    std::string const path = dir.Path() + "/Record.xml";
    Record_s written;
    written.m_count = -17;
    written.m_flag = true;
    // Has seven significant digits, one more than the text form keeps: it is saved as 1.23457e+06
    // and comes back as 1234570.
    written.m_scale = 1234567.0f;
    written.m_total = 4000000000u;
    // The ampersand and angle brackets would break the markup unless they are escaped on saving
    // and restored on loading.
    written.m_name = "Hero & <pals>";
    written.m_items = {"PARACHUTE_RED", "HAT", "caf\xc3\xa9"};
    written.m_numbers = {3, 0, -1};
    ASSERT_TRUE(Engine::XMLSaveRecordFile(path.c_str(), "Record", written));

    Record_s read;
    ASSERT_TRUE(Engine::XMLLoadRecordFile(path.c_str(), &read));
    EXPECT_EQ(read.m_count, written.m_count);
    EXPECT_EQ(read.m_flag, written.m_flag);
    EXPECT_EQ(read.m_scale, 1234570.0f); // six significant digits survive
    EXPECT_EQ(read.m_total, written.m_total);
    EXPECT_EQ(read.m_name, written.m_name);
    EXPECT_EQ(read.m_items, written.m_items);
    EXPECT_EQ(read.m_numbers, written.m_numbers);
}

TEST(XMLBindingText, CharPointerReadIsBounded)
{
    // The buffer size includes the terminating null, so the longest text that fits is one
    // character shorter.
    size_t const limit = Engine::XMLStringBufferSize - 1;
    struct Case_s
    {
        size_t m_length;
        size_t m_kept;
        int m_logLines;
    };
    // The two middle cases sit on either side of the limit: the longest text that fits is kept
    // without a message, and one character more is cut back to the limit with one log line.
    Case_s const cases[] = {{0, 0, 0}, {limit, limit, 0}, {limit + 1, limit, 1}, {5000, limit, 1}};
    for (Case_s const& c : cases)
    {
        // A new capture for each case, so that the count starts from zero.
        TestSupport::LogCapture capture;
        std::string const text(c.m_length, 'x');
        char const* out = nullptr;
        Engine::ConvertFromString(text.c_str(), &out);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(std::strlen(out), c.m_kept) << c.m_length;
        // Lines are counted only in builds where logging is enabled; the length checks hold in
        // every build.
        if constexpr (Stage::LogEnabled())
        {
            EXPECT_EQ(capture.Count("XML BINDING"), c.m_logLines) << c.m_length;
        }
    }

    // The same bound holds through a record member.
    std::string const xml = "<R><TEXT>" + std::string(3 * Engine::XMLStringBufferSize, 'y') + "</TEXT></R>";
    BindingTest::Text_s const read = ReadRecord<BindingTest::Text_s>(xml.c_str());
    // The pointer is used after the load has returned, so the text it points to has to outlast
    // that call.
    ASSERT_NE(read.m_text, nullptr);
    EXPECT_EQ(std::strlen(read.m_text), limit);
}

TEST(XMLBindingLoad, BadInputKeepsDefaultsWithOneLogLine)
{
    TestSupport::TempDir dir;
    struct Case_s
    {
        char const* m_label;
        char const* m_bytes; // null: no file at all
    };
    // In the mismatched and truncated cases an intact opening, COUNT with a 5 or its start, comes
    // before the error. None of it may reach the record, so no member is set until the whole text
    // has parsed.
    Case_s const cases[] = {
        {"missing", nullptr},
        {"mismatched", "<R><COUNT>5</COUNT><b></R>"},
        {"empty", ""},
        {"no root", "<?xml version=\"1.0\"?><!-- nothing -->"},
        {"truncated", "<R><COUNT>5</CO"},
        {"binary", "\x01\x02<\xff\xfe"},
    };
    for (Case_s const& c : cases)
    {
        // The missing case gets a path in the same directory that is never written.
        std::string const path =
            (c.m_bytes != nullptr) ? dir.Write("bad.xml", c.m_bytes) : dir.Path() + "/none.xml";
        Record_s record;
        // Neither the default 0 nor the 5 in the bad documents, so a reset and a partial load
        // would both show up.
        record.m_count = 33;
        TestSupport::LogCapture capture;
        EXPECT_FALSE(Engine::XMLLoadRecordFile(path.c_str(), &record)) << c.m_label;
        EXPECT_EQ(record.m_count, 33) << c.m_label;
        if (c.m_bytes != nullptr)
        {
            EXPECT_FALSE(Engine::XMLLoadRecordText(c.m_bytes, std::strlen(c.m_bytes), &record)) << c.m_label;
            EXPECT_EQ(record.m_count, 33) << c.m_label;
        }
        if constexpr (Stage::LogEnabled())
        {
            // One line for each failed load: cases with bytes are loaded from the file and again
            // from memory, which makes two, while the missing file is tried once.
            EXPECT_EQ(capture.Count("XML BINDING"), (c.m_bytes != nullptr) ? 2 : 1) << c.m_label;
        }
    }
}

TEST(XMLBindingRecord, MemberWithoutTagIsNotWritten)
{
    Engine::MemberXMLBinding<Record_s> binding;
    binding.AddMember(nullptr, Engine::Member(&Record_s::m_count));
    binding.AddMember("TOTAL", nullptr);
    // Only one of the two calls above adds a member.
    EXPECT_EQ(binding.MemberCount(), 1u);

    tinyxml2::XMLDocument document;
    tinyxml2::XMLElement* root = document.NewElement("R");
    document.InsertEndChild(root);
    // Starts after the AddMember calls, so the single line counted below comes from writing.
    TestSupport::LogCapture capture;
    // A member that cannot be written is logged and skipped, and the write as a whole still
    // succeeds.
    EXPECT_TRUE(binding.intoXml(root, Record_s(), {}));
    EXPECT_EQ(root->FirstChild(), nullptr);
    if constexpr (Stage::LogEnabled())
    {
        EXPECT_EQ(capture.Count("XML BINDING"), 1);
    }
}
} // namespace
