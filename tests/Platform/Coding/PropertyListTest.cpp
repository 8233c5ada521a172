/*
 * Checks the binary property list reader and writers from several sides: by reading back what was
 * written, by comparing exact bytes, and by exchanging files with Python's plistlib. Trees made by
 * the helpers go through plist::write or plist::StreamWriter, then come back through plist::read,
 * part by part through plist::Document, or through a script. Comparisons often rest on describe(),
 * a one-line text whose twin in Python must give the same characters for the same tree.
 * StreamWriter tests follow a fixed order: open a container, fill its announced places, end it,
 * then finish. The tests that need Python skip themselves where it is not found.
 */
#include "Platform/Coding/PropertyList.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <sstream>

namespace tallyfern {
namespace {

// --- A plain description of a tree, made alike here and in Python, so that two trees can be
// compared value for value and a difference shows where it is.

std::string hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // The cast must come before the shift: where char is signed, a byte such as 0xE9 would be
        // negative and index outside the digits. As 233 it gives 14 and 9, so "e9".
        const auto byte = static_cast<unsigned char>(c);
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0xF];
    }
    return out;
}

// Gives the sixteen hex digits of the IEEE bits, highest byte first, as Python's struct.pack('>d')
// does; 1.5 becomes "3ff8000000000000". Comparing bits instead of printed decimals leaves no
// rounding to agree on and tells -0.0 from 0.0.
std::string doubleBits(double value) {
    std::string bytes;
    for (int shift = 56; shift >= 0; shift -= 8) {
        bytes += static_cast<char>((std::bit_cast<std::uint64_t>(value) >> shift) & 0xFF);
    }
    return hex(bytes);
}

// Each value starts with a letter or bracket for its kind, so the integer 3 ("i3") and the real
// 3.0 ("r4008000000000000") never look alike. Text and data go in as hex, which keeps separators
// and line breaks out of the result. The dictionary {"a": [1, true]} gives "{s61:[i1,T]}".
// Dictionary entries keep their order, so two trees that differ only in key order get different
// descriptions.
std::string describe(const Value& value) {
    switch (value.kind()) {
    case Value::Kind::null:
        return "N";
    case Value::Kind::boolean:
        return *value.asBool() ? "T" : "F";
    case Value::Kind::integer:
        // Neither 64-bit type holds the whole range: negative values need the signed accessor, and
        // those from 2^63 up need the unsigned one. Python's str() prints the same digits for
        // both.
        return "i" + (value.isNegativeInteger() ? std::to_string(*value.asInt64())
                                                 : std::to_string(*value.asUInt64()));
    case Value::Kind::real:
        return "r" + doubleBits(*value.asDouble());
    case Value::Kind::date:
        return "d" + doubleBits(value.asDate()->secondsSinceReferenceDate);
    case Value::Kind::string:
        return "s" + hex(*value.asString());
    case Value::Kind::data: {
        const Bytes& bytes = *value.asData();
        return "b" + hex({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
    case Value::Kind::array: {
        std::string out = "[";
        for (const Value& element : *value.asArray()) {
            // The opening bracket makes the size 1, so a larger size means an element is already
            // there and a comma is due.
            out += (out.size() > 1 ? "," : "") + describe(element);
        }
        return out + "]";
    }
    case Value::Kind::dictionary: {
        std::string out = "{";
        for (const auto& entry : *value.asDictionary()) {
            out += (out.size() > 1 ? "," : "") + describe(Value::string(entry.key)) + ":" +
                   describe(entry.value);
        }
        return out + "}";
    }
    }
    // Reached only by a kind that the switch does not list.
    return "?";
}

} // namespace

// A failed comparison of two trees prints their descriptions.
void PrintTo(const Value& value, std::ostream* out) {
    *out << describe(value);
}

namespace {

// The same description in Python, for what plistlib reads or writes.
const char* const kPythonDescribe = R"(
import datetime, plistlib, struct, sys
EPOCH = datetime.datetime(2001, 1, 1)
class SinceEpoch:
    def __init__(self, delta): self.delta = delta
def d(v):
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, int): return 'i' + str(v)
    if isinstance(v, float): return 'r' + struct.pack('>d', v).hex()
    if isinstance(v, datetime.datetime):
        return 'd' + struct.pack('>d', (v - EPOCH) / datetime.timedelta(seconds=1)).hex()
    if isinstance(v, SinceEpoch):
        return 'd' + struct.pack('>d', v.delta / datetime.timedelta(seconds=1)).hex()
    if isinstance(v, str): return 's' + v.encode('utf-8').hex()
    if isinstance(v, bytes): return 'b' + v.hex()
    if isinstance(v, (list, tuple)): return '[' + ','.join(map(d, v)) + ']'
    if isinstance(v, dict): return '{' + ','.join(d(k) + ':' + d(x) for k, x in v.items()) + '}'
    raise TypeError(type(v))
)";

// Python's datetime starts at 0001-01-01 (proleptic Gregorian), two days after the distant past,
// so plistlib cannot turn that date into a datetime. Its parser still reads the file; it is only
// made to hand back each date as its offset from 2001 instead.
const char* const kPlistlibReadsWideDates = R"(
class _ReferenceDate:
    def __init__(self, *args): pass
    def __add__(self, delta): return SinceEpoch(delta)
plistlib.datetime = type('datetime', (), {'datetime': _ReferenceDate,
                                          'timedelta': datetime.timedelta})
print(d(plistlib.loads(sys.stdin.buffer.read())))
)";

// Takes the vector by value so that the elements can be moved out of it into the new array.
Value arrayOf(std::vector<Value> elements) {
    Value array = Value::array();
    for (auto& element : elements) {
        array.append(std::move(element));
    }
    return array;
}

// A plain literal passed here ends at its first NUL; data with a zero byte inside must come as a
// std::string, which carries its length.
Value bytesValue(std::string_view text) {
    return Value::data(Bytes(text.begin(), text.end()));
}

// Every kind of object and the edges of each encoding.
Value everyKind() {
    Value root = Value::dictionary();
    root.set("zero", Value::integer(0));
    // The integers sit on both sides of the width steps: 255 is the last to fit one byte, 256
    // needs two, 65,536 needs four and 2^32 needs eight.
    root.set("byte", Value::integer(255));
    root.set("two bytes", Value::integer(256));
    root.set("four bytes", Value::integer(65'536));
    root.set("eight bytes", Value::integer(std::int64_t{1} << 32));
    root.set("int64 max", Value::integer(std::numeric_limits<std::int64_t>::max()));
    root.set("minus one", Value::integer(-1));
    root.set("int64 min", Value::integer(std::numeric_limits<std::int64_t>::min()));
    // 2^63 is one more than the largest int64, so it cannot pass through Value::integer and takes
    // the sixteen-byte form.
    root.set("above int64", Value::unsignedInteger(std::uint64_t{1} << 63));
    root.set("uint64 max", Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max()));
    root.set("tenth", Value::real(0.1));
    // Equal to 0.0 under ==, so only the bits in the description would show a lost sign.
    root.set("minus zero", Value::real(-0.0));
    // The largest finite double, followed by the smallest one above zero.
    root.set("huge", Value::real(1.7976931348623157e308));
    root.set("tiny", Value::real(5e-324));
    // Must come back as a real and not turn into the integer 3.
    root.set("whole real", Value::real(3.0));
    root.set("reference date", Value::date(Instant{0}));
    root.set("distant past", Value::date(Instant::distantPast()));
    root.set("microseconds", Value::date(Instant{700'000'000.123456}));
    root.set("before 2001", Value::date(Instant{-1.5}));
    root.set("far future", Value::date(Instant{63'113'904'000.0}));
    root.set("true", Value::boolean(true));
    root.set("false", Value::boolean(false));
    root.set("empty string", Value::string(""));
    root.set("ascii", Value::string("Groceries & rent"));
    // A single character outside ASCII moves the whole string to UTF-16, even one that would fit
    // in a byte.
    root.set("latin", Value::string("Caf\u00e9"));
    root.set("euro", Value::string("\u20ac 12"));
    root.set("astral", Value::string("\U0001F600 and \U0001D11E"));
    // A marker byte has room for counts up to 14 only; longer strings, data and containers put the
    // count in an integer after it. This is the ASCII case, and the next one combines a long count
    // with UTF-16.
    root.set("long ascii", Value::string("a string longer than fifteen characters"));
    root.set("long utf16", Value::string("\u00fcber fifteen characters \U0001F4B0"));
    // The length is given because a std::string made from the bare literal would end after "a".
    root.set("nul inside", Value::string(std::string("a\0b", 3)));
    root.set("empty data", bytesValue(""));
    std::string allBytes;
    for (int b = 0; b < 256; ++b) {
        allBytes += static_cast<char>(b);
    }
    root.set("all bytes", bytesValue(allBytes));
    root.set("empty array", Value::array());
    root.set("empty dictionary", Value::dictionary());
    root.set("nested", arrayOf({Value::integer(1), arrayOf({Value::string("deep")}),
                                Value::dictionary()}));
    Value ordered = Value::dictionary();
    // Neither sorted nor reverse sorted, so a reader or writer that sorts keys would be caught.
    for (const char* key : {"z", "b", "y", "a"}) {
        ordered.set(key, Value::string(key));
    }
    root.set("order kept", ordered);
    Value many = Value::array();
    for (int i = 0; i < 20; ++i) {
        // Twenty elements need the separate count, while the remainders repeat the values 0 to 6,
        // so several references point at one stored integer.
        many.append(Value::integer(i % 7));
    }
    root.set("count marker", many);
    root.set("\u00fcnicode key \U0001F511", Value::boolean(true));
    return root;
}

// Distinct objects: an array of count - 1 distinct integers.
Value distinctObjects(std::size_t count) {
    Value array = Value::array();
    // Written as i + 1 < count so that a count of 0 cannot wrap around. The array itself is the
    // remaining object, so count should be at least 1: with 256, the integers run from 0 to 254.
    for (std::size_t i = 0; i + 1 < count; ++i) {
        array.append(Value::integer(static_cast<std::int64_t>(i)));
    }
    return array;
}

// Reads a big-endian number of up to eight bytes, starting at byte `at` of the 32-byte trailer
// that ends the file. Bytes 01 2c give (1 << 8) | 44 = 300. The file must be at least 32 bytes
// long, since the subtraction is not checked.
std::uint64_t trailerField(const std::string& file, std::size_t at, std::size_t width) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < width; ++i) {
        value = (value << 8) | static_cast<unsigned char>(file[file.size() - 32 + at + i]);
    }
    return value;
}
// The object count fills bytes 8 to 15 of the trailer.
std::uint64_t objectCount(const std::string& file) { return trailerField(file, 8, 8); }
// Byte 7 of the trailer holds the number of bytes in one object reference.
std::uint64_t refWidth(const std::string& file) { return trailerField(file, 7, 1); }

// The bytes of the one object of a file whose root is a scalar.
std::string soleObject(const std::string& file) {
    // The last eight trailer bytes say where the offset table starts. With one object in the file,
    // that object takes up everything between the 8-byte header and the table.
    const std::uint64_t tableOffset = trailerField(file, 24, 8);
    return file.substr(8, tableOffset - 8);
}

// The inverse of hex(). Digits are taken in pairs, so an odd one at the end is dropped, and
// std::stoi throws if a pair does not start with a hex digit.
std::string unhex(std::string_view digits) {
    std::string out;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2) {
        out += static_cast<char>(std::stoi(std::string(digits.substr(i, 2)), nullptr, 16));
    }
    return out;
}

// --- Round trips

TEST(PropertyListRoundTrip, EveryKindReadsBackAsWritten) {
    const Value root = everyKind();
    const Value back = plist::read(plist::write(root));
    // The description is compared first because it also sees the sign of zero and the order of
    // keys, and a mismatch shows where the trees part.
    EXPECT_EQ(describe(back), describe(root));
    EXPECT_EQ(back, root);
}

TEST(PropertyListRoundTrip, ScalarRootsReadBack) {
    // A root need not be a container: these files hold a single object and no references.
    const Value cases[] = {
        Value::integer(-5), Value::real(2.5), Value::string("alone"), Value::boolean(false),
        Value::date(Instant::distantPast()), bytesValue("xyz"),
        Value::unsignedInteger(std::numeric_limits<std::uint64_t>::max())};
    for (const Value& value : cases) {
        SCOPED_TRACE(describe(value));
        EXPECT_EQ(describe(plist::read(plist::write(value))), describe(value));
    }
}

TEST(PropertyListRoundTrip, DecimalNumbersAreWrittenAsTheirNearestDouble) {
    const Value back = plist::read(plist::write(Value::number(Decimal::precise("1234.56"))));
    // The decimal does not come back as a decimal; what is stored is the double that the literal
    // 1234.56 also denotes.
    EXPECT_EQ(back.asDouble(), 1234.56);
}

TEST(PropertyListRoundTrip, ManyObjectsNeedWiderReferences) {
    struct Case {
        std::size_t objects;
        std::uint64_t refWidth;
    };
    // References count from 0, so 256 objects end at 255 and still fit one byte, while object 257
    // has the number 256 and needs two. With 65,537 objects the last number is 65,536, which needs
    // more than two bytes, and the width goes to four.
    for (const Case c : {Case{256, 1}, Case{257, 2}, Case{65'537, 4}}) {
        SCOPED_TRACE(c.objects);
        const Value root = distinctObjects(c.objects);
        const std::string file = plist::write(root);
        EXPECT_EQ(objectCount(file), c.objects);
        EXPECT_EQ(refWidth(file), c.refWidth);
        EXPECT_EQ(plist::read(file), root);
    }
}

TEST(PropertyListRoundTrip, NestingUpToTheDepthLimitReads) {
    Value root = Value::integer(1);
    // Makes 600 arrays around one integer. The integer itself does not count as a level: a limit
    // of 600 reads the file and 599 refuses it.
    for (int level = 0; level < 600; ++level) {
        root = arrayOf({root});
    }
    const std::string file = plist::write(root);
    EXPECT_EQ(plist::read(file, {.maxDepth = 600}), root);
    EXPECT_THROW((void)plist::read(file, {.maxDepth = 599}), DecodingError);
}

TEST(PropertyListRoundTrip, SharedContainersReadBackShared) {
    // A container referenced twice is decoded once; both places share its storage.
    const Value shared = arrayOf({Value::integer(1), Value::string("two")});
    const std::string file = plist::write(arrayOf({shared, shared}));
    // The writer stores each occurrence; craft sharing by pointing both references at one array.
    std::string dag = file;
    // The root array comes straight after the 8-byte header. Its marker 0xA2 means an array of
    // two, and the next two bytes are its one-byte references, so copying the first over the
    // second makes both elements name the same object.
    const std::size_t firstArray = 8;
    ASSERT_EQ(static_cast<unsigned char>(dag[firstArray]), 0xA2);
    dag[firstArray + 2] = dag[firstArray + 1];
    const Value back = plist::read(dag);
    ASSERT_EQ(back.asArray()->size(), 2u);
    EXPECT_EQ(back.asArray()->at(0).asArray(), back.asArray()->at(1).asArray());
    EXPECT_EQ(back.asArray()->at(1), shared);
}

TEST(PropertyListDocument, BuildsEachPartAsTheWholeTreeHoldsIt) {
    Value root = Value::dictionary();
    root.set("title", Value::string("year"));
    Value list = Value::array();
    for (int i = 0; i < 3; ++i) {
        // A fresh dictionary for each record: copies of a Value share storage, so changing one
        // that is already in the list would change that element too.
        Value record = Value::dictionary();
        record.set("id", Value::string("same id")); // stored once, shared by the records
        record.set("n", Value::integer(i));
        list.append(record);
    }
    root.set("list", list);
    const std::string file = plist::write(root);
    const plist::Document document(file);
    const auto top = document.root();
    ASSERT_TRUE(document.isDictionary(top));
    EXPECT_FALSE(document.isArray(top));
    EXPECT_EQ(document.count(top), 2u);
    EXPECT_EQ(document.build(document.entryValue(top, 0)), Value::string("year"));
    // A missing key is an ordinary answer, an empty result, unlike the wrong kinds and indexes
    // below, which throw.
    EXPECT_FALSE(document.member(top, "missing"));
    const auto records = document.member(top, "list");
    ASSERT_TRUE(records && document.isArray(*records));
    ASSERT_EQ(document.count(*records), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(document.build(document.element(*records, i)), list.asArray()->at(i));
    }
    // std::out_of_range derives from std::logic_error, so this check is the narrower one: a bad
    // index must be told apart from asking a dictionary for an element.
    EXPECT_THROW((void)document.element(*records, 3), std::out_of_range);
    EXPECT_THROW((void)document.element(top, 0), std::logic_error);
    EXPECT_THROW((void)document.member(*records, "id"), std::logic_error);
    EXPECT_EQ(document.build(top), root);
}

// Records that repeat the one before are told apart by their references alone: a record and its
// copy with another value under the key asked differ in nothing else, while any other change,
// down to a nested list, counts.
TEST(PropertyListDocument, TellsRecordsStoredAlikeByTheirReferences) {
    // Each call makes a new list, and the writer stores containers once per occurrence. Records 0
    // and 1 therefore refer to different list objects with equal contents, and the comparison must
    // look inside them instead of stopping at unequal references.
    const auto record = [](const char* day, const char* name, int nested) {
        Value value = Value::dictionary();
        value.set("id", Value::string("same id"));
        value.set("d", Value::string(day));
        value.set("n", Value::string(name));
        Value list = Value::array();
        list.append(Value::integer(nested));
        value.set("l", list);
        return value;
    };
    Value fewer = Value::dictionary();
    fewer.set("id", Value::string("same id"));
    Value root = Value::array();
    root.append(record("day 1", "name", 1)); // 0
    root.append(record("day 2", "name", 1)); // 1: another day
    root.append(record("day 1", "other", 1)); // 2: another name
    root.append(record("day 1", "name", 2)); // 3: another nested value
    root.append(fewer); // 4
    root.append(Value::string("day 1")); // 5
    const std::string file = plist::write(root);
    const plist::Document document(file);
    // Follows the root's references by position, so the numbers in the cases match those beside
    // the records above.
    const auto at = [&](std::size_t i) { return document.element(document.root(), i); };
    const struct Case {
        const char* name;
        std::size_t a, b;
        const char* key;
        bool same;
    } cases[] = {
        {"another day, the day aside", 1, 0, "d", true},
        {"itself", 0, 0, "d", true},
        {"another day, the name aside", 1, 0, "n", false},
        {"another name", 2, 0, "d", false},
        {"another nested value", 3, 0, "d", false},
        {"fewer keys", 4, 0, "d", false},
        {"a record and a string", 0, 5, "d", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // On a match this receives the first record's value for the key. In the first case records
        // 1 and 0 are compared, and "day 2" is expected, not "day 1".
        std::optional<plist::Document::Object> keyValue;
        EXPECT_EQ(document.sameApartFrom(at(c.a), at(c.b), c.key, &keyValue), c.same);
        if (c.same) {
            ASSERT_TRUE(keyValue);
            EXPECT_EQ(document.build(*keyValue), *root.asArray()->at(c.a).find(c.key));
        }
    }
    // Entries keep the order in which they were set, so the key after "id" is "d".
    EXPECT_EQ(document.build(document.entryKey(at(0), 1)), Value::string("d"));
}

// --- Writing part by part

Value partsRecord(const char* day, std::int64_t amount) {
    Value record = Value::dictionary();
    record.set("id", Value::string("row"));
    record.set("d", Value::string(day));
    // The nested list, dictionary and empty array give the record four containers. A copy needs
    // new objects for them all, with references between them renumbered, while its scalars stay
    // shared.
    Value payments = Value::array();
    Value payment = Value::dictionary();
    payment.set("a", Value::integer(amount));
    payment.set("tags", Value::array());
    payments.append(payment);
    record.set("p", payments);
    return record;
}

// The parts make the bytes of the whole tree, and a part written again from its shape makes
// those of its copy with the key's new value.
TEST(PropertyListStreamWriter, WritesTheBytesOfTheWholeTree) {
    Value list = Value::array();
    list.append(partsRecord("day 1", 5));
    list.append(partsRecord("day 2", 5));
    list.append(partsRecord("day 2", 7));
    list.append(partsRecord("day 1", 5));
    Value root = Value::dictionary();
    root.set("title", Value::string("day 2")); // the copies' new value, stored before them
    root.set("list", list);
    root.set("end", Value::boolean(true));

    plist::StreamWriter writer;
    // The keys are fixed here, and each later add or begin fills the next one's place: the string
    // goes to "title", the array to "list" and the boolean to "end".
    writer.beginDictionary({"title", "list", "end"});
    writer.add(Value::string("day 2"));
    writer.beginArray(4);
    writer.add(list.asArray()->at(0));
    // Taken straight after the record is added, since the shape describes the latest addition. It
    // stays usable after others have been added.
    const plist::StreamWriter::Shape first = writer.lastShape();
    EXPECT_TRUE(writer.addAgain(first, "d", Value::string("day 2")));
    writer.add(list.asArray()->at(2));
    // The record's own old value is as good as a new one; this gives an exact repeat of the first
    // record.
    EXPECT_TRUE(writer.addAgain(first, "d", Value::string("day 1")));
    writer.end();
    writer.add(Value::boolean(true));
    writer.end();
    EXPECT_EQ(writer.finish(), plist::write(root));
}

// A copy has a shape of its own, its new value in it, which writes copies again; copies placed
// among parts written whole, in containers of their own and as the last objects of the file, keep
// every offset and reference of the whole tree. A shape is its writer's: another writer refuses it.
TEST(PropertyListStreamWriter, CopiesOfCopiesGiveTheBytesOfTheWholeTree) {
    Value inner = Value::array();
    inner.append(partsRecord("day 3", 9));
    inner.append(partsRecord("day 1", 9));
    Value list = Value::array();
    list.append(Value::string("day 2")); // the copy's new value, stored before it
    list.append(partsRecord("day 1", 5));
    list.append(partsRecord("day 2", 5));
    list.append(Value::string("day 3"));
    list.append(inner);
    list.append(partsRecord("day 3", 5));
    list.append(partsRecord("day 1", 9));

    plist::StreamWriter writer;
    plist::StreamWriter other;
    other.add(partsRecord("day 1", 5));
    const plist::StreamWriter::Shape foreign = other.lastShape();
    writer.beginArray(7);
    writer.add(Value::string("day 2"));
    writer.add(list.asArray()->at(1));
    // The refusal comes although this writer has stored an equal record and the string "day 1". A
    // shape's references mean something only in the writer that made it. Nothing is added, so the
    // place stays free for the next call.
    EXPECT_FALSE(writer.addAgain(foreign, "d", Value::string("day 1")));
    EXPECT_TRUE(writer.addAgain(writer.lastShape(), "d", Value::string("day 2")));
    const plist::StreamWriter::Shape second = writer.lastShape();
    ASSERT_FALSE(second.empty());
    writer.add(Value::string("day 3"));
    writer.beginArray(2);
    writer.add(inner.asArray()->at(0));
    EXPECT_TRUE(writer.addAgain(writer.lastShape(), "d", Value::string("day 1")));
    // Read before the inner array is ended, while the copy is still the latest addition. It is
    // used again below, one level further out.
    const plist::StreamWriter::Shape innerCopy = writer.lastShape();
    writer.end();
    EXPECT_TRUE(writer.addAgain(second, "d", Value::string("day 3")));
    EXPECT_TRUE(writer.addAgain(innerCopy, "d", Value::string("day 1")));
    writer.end();
    EXPECT_EQ(writer.finish(), plist::write(list));
    // The second call to finish() must give the whole file again, so finishing cannot use up the
    // writer's contents.
    EXPECT_EQ(plist::read(writer.finish()), list);
}

// Objects laid out in groups keep their ids and references: the file holds the whole tree's
// objects, placed group by group (each group's in the order they were made), and reads back as the
// tree. Copies from shapes go with the group they were made in; a group past the largest the
// writer allows is a programming error.
TEST(PropertyListStreamWriter, LayoutGroupsPlaceObjectsWithoutChangingThem) {
    Value list = Value::array();
    list.append(partsRecord("day 1", 5));
    list.append(Value::string("day 2"));
    list.append(partsRecord("day 2", 5));
    list.append(partsRecord("third", 7));
    list.append(Value::string("last"));

    plist::StreamWriter writer;
    writer.beginArray(5);
    // The outer array was begun before any group was set and belongs to group 0. The groups are
    // then visited as 2, 0, 2, 1, 0, so the order of placing differs from the order of making.
    writer.setLayoutGroup(2);
    writer.add(list.asArray()->at(0));
    const plist::StreamWriter::Shape first = writer.lastShape();
    writer.setLayoutGroup(0);
    writer.add(Value::string("day 2"));
    writer.setLayoutGroup(2);
    // The copy goes to group 2, but its "day 2" stays where it was first stored, in group 0.
    EXPECT_TRUE(writer.addAgain(first, "d", Value::string("day 2")));
    writer.setLayoutGroup(1);
    writer.add(list.asArray()->at(3));
    writer.setLayoutGroup(0);
    writer.add(Value::string("last"));
    writer.end();
    // The refused call must leave the writer able to finish with the correct file.
    EXPECT_THROW(writer.setLayoutGroup(std::numeric_limits<std::uint32_t>::max()),
                 std::logic_error);

    const std::string file = writer.finish();
    const std::string tree = plist::write(list);
    EXPECT_NE(file, tree);
    EXPECT_EQ(file.size(), tree.size());
    // Ids are compared apart from positions: equal lists show that the groups moved objects in the
    // file without renumbering them or changing their references.
    EXPECT_EQ(test::objectsInIdOrder(file), test::objectsInIdOrder(tree));
    EXPECT_EQ(plist::read(file), list);
    // Group 0 (the array, "last"), then group 1 ("third"), then group 2 ("day 1" and its copy).
    const auto at = [&](std::string_view text) { return file.find(text); };
    EXPECT_LT(at("last"), at("third"));
    EXPECT_LT(at("third"), at("day 1"));
    // There is no second "day 1", so the search above cannot have met another occurrence; the copy
    // refers to "day 2" instead.
    EXPECT_EQ(file.find("day 1", at("day 1") + 1), std::string::npos);
}

// What a shape cannot be written again with is refused, with nothing written; what the file does
// not allow (a child too many, an unfinished container) is a programming error.
TEST(PropertyListStreamWriter, RefusesWhatItCannotWriteExactly) {
    plist::StreamWriter writer;
    writer.beginArray(3);
    writer.add(partsRecord("day 1", 5));
    const plist::StreamWriter::Shape shape = writer.lastShape();
    // The new value must already be stored as a scalar. The byte comparison at the end also proves
    // that this refused string was not left behind in the file.
    EXPECT_FALSE(writer.addAgain(shape, "d", Value::string("a day not yet stored")));
    EXPECT_FALSE(writer.addAgain(shape, "missing", Value::string("day 1")));
    EXPECT_FALSE(writer.addAgain(shape, "d", Value::array()));
    writer.add(Value::string("day 1"));
    // A scalar has no shape to repeat, and an empty shape is refused like a foreign one.
    EXPECT_TRUE(writer.lastShape().empty());
    EXPECT_FALSE(writer.addAgain({}, "d", Value::string("day 1")));
    // Two of the three announced places are filled, so neither finishing nor ending is allowed
    // yet. Both throw without changing anything, and the third element can still be added.
    EXPECT_THROW((void)writer.finish(), std::logic_error);
    EXPECT_THROW(writer.end(), std::logic_error);
    writer.add(Value::integer(1));
    EXPECT_THROW(writer.add(Value::integer(2)), std::logic_error);
    writer.end();
    // The root is complete, and a file has only one.
    EXPECT_THROW(writer.beginArray(0), std::logic_error);
    Value expected = Value::array();
    expected.append(partsRecord("day 1", 5));
    expected.append(Value::string("day 1"));
    expected.append(Value::integer(1));
    EXPECT_EQ(writer.finish(), plist::write(expected));
}

// Errors name the path from the root through the open containers.
TEST(PropertyListStreamWriter, ErrorsNameThePathFromTheRoot) {
    plist::StreamWriter writer;
    writer.beginDictionary({"list"});
    writer.beginArray(2);
    writer.add(Value::integer(1));
    Value record = Value::dictionary();
    record.set("n", Value::null());
    // A plain EXPECT_THROW would not let the test look at the path. The path joins the open
    // containers, where one element is already written and the next is [1], with the key inside
    // the record.
    try {
        writer.add(record);
        ADD_FAILURE() << "written";
    } catch (const EncodingError& error) {
        EXPECT_EQ(error.path().toString(), "list[1].n");
    }
}

// --- The writer's layout

TEST(PropertyListWriter, EncodesEachScalarAsTheFormatDefines) {
    struct Case {
        const char* name;
        Value value;
        const char* objectHex;
    };
    // The high half of the first byte gives the kind. For integers the low half is the power of
    // two of the width: 0x11 is followed by two bytes and 0x13 by eight. For strings and data it
    // is the count, with f meaning that an integer object holds it: 5f 10 0f is ASCII text of 15.
    // UTF-16 counts code units, so one astral character is marked 62.
    const Case cases[] = {
        {"zero", Value::integer(0), "1000"},
        {"one byte", Value::integer(255), "10ff"},
        {"two bytes", Value::integer(256), "110100"},
        {"four bytes", Value::integer(65'536), "1200010000"},
        {"eight bytes", Value::integer(std::int64_t{1} << 32), "130000000100000000"},
        {"negative is eight bytes", Value::integer(-1), "13ffffffffffffffff"},
        {"int64 max", Value::integer(std::numeric_limits<std::int64_t>::max()),
         "137fffffffffffffff"},
        {"above int64 is sixteen bytes", Value::unsignedInteger(std::uint64_t{1} << 63),
         "1400000000000000008000000000000000"},
        {"real", Value::real(1.5), "233ff8000000000000"},
        {"date", Value::date(Instant::distantPast()), "33c22d63c8c5000000"},
        {"false", Value::boolean(false), "08"},
        {"true", Value::boolean(true), "09"},
        {"ascii", Value::string("ab"), "526162"},
        {"fifteen ascii", Value::string("abcdefghijklmno"), "5f100f6162636465666768696a6b6c6d6e6f"},
        {"latin as utf16", Value::string("\u00e9"), "6100e9"},
        {"astral as a surrogate pair", Value::string("\U0001F600"), "62d83dde00"},
        {"data", bytesValue("\x01\x02"), "420102"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(soleObject(plist::write(c.value))), c.objectHex);
    }
}

TEST(PropertyListWriter, LaysOutASmallFileExactly) {
    // The three references are 1, 2, 1, since the repeated integer is stored once. The objects
    // take 4, 2 and 2 bytes from offset 8, so they start at 08, 0c and 0e, and the offset table
    // starts at 0x10. The trailer then gives three objects, root 0 and that table offset.
    const Value root = arrayOf({Value::integer(1), Value::string("a"), Value::integer(1)});
    EXPECT_EQ(hex(plist::write(root)), "62706c6973743030"             // header
                                       "a3010201" "1001" "5161"        // objects
                                       "080c0e"                        // offsets
                                       "000000000000" "01" "01"        // sizes
                                       "0000000000000003" "0000000000000000" "0000000000000010");
}

TEST(PropertyListWriter, OutputIsDeterministic) {
    const std::string first = plist::write(everyKind());
    // The tree is built a second time, so the bytes may depend on its contents only, not on where
    // its parts lie in memory.
    EXPECT_EQ(plist::write(everyKind()), first);
}

TEST(PropertyListWriter, StoresEqualScalarsOnce) {
    Value root = Value::array();
    for (int i = 0; i < 100; ++i) {
        Value row = Value::dictionary();
        row.set("name", Value::string("same"));
        row.set("amount", Value::integer(7));
        row.set("when", Value::date(Instant{1.0}));
        row.set("ratio", Value::real(7.0)); // a real is not the integer 7
        root.append(row);
    }
    // The array, 100 dictionaries, 4 keys and 4 values.
    EXPECT_EQ(objectCount(plist::write(root)), 1u + 100 + 4 + 4);
}

TEST(PropertyListWriter, RefusesWhatTheFormatCannotHold) {
    struct Case {
        const char* name;
        Value root;
        std::string path;
    };
    Value nullInside = Value::dictionary();
    // The null comes second so that the expected path shows a real index, "a[1]", and not just the
    // first place.
    nullInside.set("a", arrayOf({Value::integer(1), Value::null()}));
    Value badKey = Value::dictionary();
    badKey.set("ok", Value::integer(1));
    badKey.set("bad \xff key", Value::integer(2));
    Value selfContaining = Value::array();
    selfContaining.append(Value::integer(1));
    // The copy shares the array's storage, so the array becomes its own element 1. Without a check
    // for open containers the writer would never reach an end.
    selfContaining.append(selfContaining);

    std::vector<Case> cases;
    cases.push_back({"null root", Value::null(), ""});
    cases.push_back({"null inside", nullInside, "a[1]"});
    cases.push_back({"invalid key", badKey, "bad \xff key"});
    cases.push_back({"container inside itself", selfContaining, "[1]"});
    const char* const invalidUtf8[] = {
        "\x80",             // continuation without a lead
        "\xc0\x80",         // overlong NUL
        "\xe0\x80\xaf",     // overlong slash
        "\xed\xa0\x80",     // surrogate code point
        "\xf4\x90\x80\x80", // above U+10FFFF
        "\xe2\x82",         // cut short
        "\xf8\x88\x80\x80\x80", // five-byte form
        "ok \xc3(",         // bad continuation
    };
    for (const char* text : invalidUtf8) {
        // Each bad string is the only element of an array, so the error must name the place "[0]"
        // and not just the root.
        cases.push_back({text, arrayOf({Value::string(text)}), "[0]"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            (void)plist::write(c.root);
            ADD_FAILURE() << "written";
        } catch (const EncodingError& error) {
            EXPECT_EQ(error.path().toString(), c.path);
        }
    }
    // Shared storage would otherwise keep the self-containing array alive.
    selfContaining.mutableArray().clear();
}

TEST(PropertyListWriter, RefusesContainersInsideThemselvesAtAnyDepth) {
    // The last array, number 39, is made to hold an array far above it, one a few levels above it,
    // or itself.
    for (const std::size_t ancestor : {std::size_t{3}, std::size_t{35}, std::size_t{39}}) {
        SCOPED_TRACE(ancestor);
        std::vector<Value> chain;
        for (int i = 0; i < 40; ++i) {
            chain.push_back(Value::array());
        }
        for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
            // The links are made before the next array is filled. They form a chain 40 deep only
            // because each copy shares storage with the array that is changed later.
            chain[i].append(chain[i + 1]);
        }
        chain.back().append(chain[ancestor]);
        EXPECT_THROW((void)plist::write(chain.front()), EncodingError);
        // Breaks the cycle again; arrays that hold each other through shared storage would
        // otherwise never be freed.
        chain.back().mutableArray().clear();
    }
}

// --- Python's plistlib as the independent reader and writer

TEST(PropertyListInterop, PlistlibReadsWhatWeWrite) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    // The tree has more than 256 objects, so its references take two bytes. The array of 299
    // integers also has a count too large for one byte.
    const Value root = arrayOf({everyKind(), distinctObjects(300), Value::array()});
    const std::string script = std::string(kPythonDescribe) + kPlistlibReadsWideDates;
    // The script reads the file from standard input as bytes.
    const auto printed = test::runPython(script, {}, plist::write(root));
    ASSERT_TRUE(printed);
    // The line break is the one that Python's print() adds.
    EXPECT_EQ(*printed, describe(root) + "\n");
}

TEST(PropertyListInterop, PlistlibReadsFilesWithFourByteReferences) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    // 70,000 different strings, 70 different integers and the array make 70,071 objects, more than
    // two-byte references can number.
    Value root = Value::array();
    for (int i = 0; i < 70'000; ++i) {
        root.append(Value::string("row " + std::to_string(i)));
        if (i % 1000 == 0) {
            root.append(Value::integer(-i));
        }
    }
    const std::string file = plist::write(root);
    // Without this width the rest would pass without testing what the name promises, so the test
    // stops here.
    ASSERT_EQ(refWidth(file), 4u);
    const std::string script = std::string(kPythonDescribe) + kPlistlibReadsWideDates;
    const auto printed = test::runPython(script, {}, file);
    ASSERT_TRUE(printed);
    EXPECT_EQ(*printed, describe(root) + "\n");
}

TEST(PropertyListInterop, WeReadWhatPlistlibWrites) {
    if (!test::havePython()) {
        GTEST_SKIP() << "python3 is not available";
    }
    // Each case prints the file plistlib wrote, then its description.
    std::string script = kPythonDescribe;
    script += R"(
dt = datetime.datetime
shared = ['shared', 1]
# -0.0 is left out: plistlib takes it and 0.0 for one object and stores only the first.
cases = [
    {'int': [0, 1, 255, 256, 65535, 65536, 2**32, 2**63 - 1, -1, -2**63, 2**63, 2**64 - 1],
     'real': [0.0, 0.1, 1e300, -2.5, 5e-324],
     'date': [dt(2001, 1, 1), dt(1, 1, 1), dt(2023, 5, 17, 8, 30, 1, 123456), dt(9999, 12, 31)],
     'text': ['', 'plain', 'caf\u00e9', '\U0001F600 \U0001D11E', 'x' * 40, '\u00e9' * 40],
     'data': [b'', bytes(range(256))],
     'bool': [True, False],
     'nested': {'b': [[], {}], 'a': {'deeper': [1, [2, [3]]]}},
     'shared twice': [shared, shared],
     'wide dict': {('k%02d' % i): i for i in range(20)}},
    [i * 3 for i in range(300)],
    ['s%d' % i for i in range(70000)],
    'just a string',
]
for value in cases:
    print(plistlib.dumps(value, fmt=plistlib.FMT_BINARY, sort_keys=False).hex())
    print(d(value))
)";
    const auto printed = test::runPython(script);
    ASSERT_TRUE(printed);
    std::istringstream lines(*printed);
    std::string fileHex, expected;
    int cases = 0;
    // Lines are taken in pairs, file then description; a file without its description ends the
    // loop and is not counted.
    while (std::getline(lines, fileHex) && std::getline(lines, expected)) {
        SCOPED_TRACE(cases);
        ++cases;
        EXPECT_EQ(describe(plist::read(unhex(fileHex))), expected);
    }
    // Guards against a script that prints too little: with no output the loop would check nothing
    // and the test would still pass.
    EXPECT_EQ(cases, 4);
}

} // namespace
} // namespace tallyfern
