#include "Platform/Coding/Json.h"

#include "Platform/Coding/Base64.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace tallyfern::json {

namespace {

// MARK: Writing

// Deeper trees than this are refused instead of risking the stack; no reader makes them.
constexpr std::size_t kMaxWriteDepth = 10'000;

// The length of the valid UTF-8 sequence at the start of `text`, or 0.
std::size_t utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // allowed range of the second byte
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;  // no overlong forms
        high = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) {
            return 0;
        }
    }
    return length;
}

// Whether `text` is a number in JSON's grammar.
bool isJsonNumber(std::string_view text) {
    std::size_t i = 0;
    const auto digitAt = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    const auto skipDigits = [&] {
        const std::size_t start = i;
        while (digitAt(i)) {
            ++i;
        }
        return i > start;
    };
    if (i < text.size() && text[i] == '-') {
        ++i;
    }
    if (i < text.size() && text[i] == '0') {
        ++i;
    } else if (!skipDigits()) {
        return false;
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        if (!skipDigits()) {
            return false;
        }
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            ++i;
        }
        if (!skipDigits()) {
            return false;
        }
    }
    return i == text.size();
}

class Writer {
public:
    // Where the writer is, for error paths: a key, or an index when key is null.
    struct Step {
        const std::string* key;
        std::size_t index;
    };

    std::string take() { return std::move(m_out); }

    void write(const Value& value) {
        switch (value.kind()) {
        case Value::Kind::null:
            m_out += "null";
            break;
        case Value::Kind::boolean:
            m_out += *value.asBool() ? "true" : "false";
            break;
        case Value::Kind::integer:
            writeInteger(value);
            break;
        case Value::Kind::real:
            writeReal(value);
            break;
        case Value::Kind::string:
            writeString(*value.asString());
            break;
        case Value::Kind::data:
            m_out += '"';
            m_out += base64::encode(*value.asData());
            m_out += '"';
            break;
        case Value::Kind::date:
            writeDouble(value.asDate()->secondsSinceReferenceDate);
            break;
        case Value::Kind::array:
            writeArray(*value.asArray());
            break;
        case Value::Kind::dictionary:
            writeDictionary(*value.asDictionary());
            break;
        }
    }

private:
    [[noreturn]] void fail(std::string description) const {
        CodingPath path;
        for (const Step& step : m_path) {
            path = step.key ? path.appending(*step.key) : path.appending(step.index);
        }
        throw EncodingError(std::move(path), std::move(description));
    }

    void enter(Step step) {
        if (m_path.size() >= kMaxWriteDepth) {
            fail("Value is nested too deeply to write.");
        }
        m_path.push_back(step);
    }
    void leave() { m_path.pop_back(); }

    void writeInteger(const Value& value) {
        char buffer[24];
        std::to_chars_result result{};
        if (const auto small = value.asInt64()) {
            result = std::to_chars(buffer, buffer + sizeof buffer, *small);
        } else {
            result = std::to_chars(buffer, buffer + sizeof buffer, *value.asUInt64());
        }
        m_out.append(buffer, result.ptr);
    }

    void writeReal(const Value& value) {
        if (const auto* text = value.numberText()) {
            if (!isJsonNumber(*text)) {
                fail("Number text " + *text + " is not a JSON number.");
            }
            m_out += *text;
            return;
        }
        writeDouble(*value.asDouble());
    }

    // Python's repr of a float: the shortest digits that read back to the same double, in
    // positional form with at least one fractional digit, or in exponent form ("1e-05",
    // "1.5e+16") when the decimal exponent is below -4 or at least 16.
    void writeDouble(double value) {
        if (!std::isfinite(value)) {
            fail("Cannot write a non-finite number in JSON.");
        }
        char buffer[32];
        const auto result =
            std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
        // "-d.ddde-XX": gather the digits and the exponent.
        const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
        const std::size_t e = scientific.find('e');
        char digitBuffer[24];
        std::size_t count = 0;
        for (char c : scientific.substr(0, e)) {
            if (c >= '0' && c <= '9') {
                digitBuffer[count++] = c;
            }
        }
        const std::string_view digits(digitBuffer, count);
        std::string_view exponentText = scientific.substr(e + 1);
        if (exponentText.front() == '+') {
            exponentText.remove_prefix(1);
        }
        int exponent = 0;
        std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

        if (std::signbit(value)) {
            m_out += '-';
        }
        const auto point = static_cast<std::ptrdiff_t>(exponent) + 1; // digits before the point
        const auto length = static_cast<std::ptrdiff_t>(count);
        if (exponent < -4 || exponent >= 16) {
            m_out += digits[0];
            if (count > 1) {
                m_out += '.';
                m_out.append(digits.substr(1));
            }
            m_out += exponent < 0 ? "e-" : "e+";
            const int magnitude = std::abs(exponent);
            if (magnitude < 10) {
                m_out += '0';
            }
            m_out += std::to_string(magnitude);
        } else if (point <= 0) {
            m_out += "0.";
            m_out.append(static_cast<std::size_t>(-point), '0');
            m_out.append(digits);
        } else if (point >= length) {
            m_out.append(digits);
            m_out.append(static_cast<std::size_t>(point - length), '0');
            m_out += ".0";
        } else {
            m_out.append(digits.substr(0, static_cast<std::size_t>(point)));
            m_out += '.';
            m_out.append(digits.substr(static_cast<std::size_t>(point)));
        }
    }

    // As Python's json.dumps with ensure_ascii=False: only the quote, the backslash and control
    // characters are escaped; everything else is copied as UTF-8.
    void writeString(std::string_view text) {
        m_out += '"';
        std::size_t runStart = 0; // start of the bytes that are copied as they are
        std::size_t i = 0;
        while (i < text.size()) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x80) {
                const std::size_t length = utf8SequenceLength(text.substr(i));
                if (length == 0) {
                    fail("String is not valid UTF-8.");
                }
                i += length;
            } else if (c < 0x20 || c == '"' || c == '\\') {
                m_out.append(text.substr(runStart, i - runStart));
                writeEscape(c);
                runStart = ++i;
            } else {
                ++i;
            }
        }
        m_out.append(text.substr(runStart));
        m_out += '"';
    }

    void writeEscape(unsigned char c) {
        static constexpr char kHex[] = "0123456789abcdef";
        switch (c) {
        case '"':
            m_out += "\\\"";
            break;
        case '\\':
            m_out += "\\\\";
            break;
        case '\n':
            m_out += "\\n";
            break;
        case '\r':
            m_out += "\\r";
            break;
        case '\t':
            m_out += "\\t";
            break;
        case '\b':
            m_out += "\\b";
            break;
        case '\f':
            m_out += "\\f";
            break;
        default:
            m_out += "\\u00";
            m_out += kHex[c >> 4];
            m_out += kHex[c & 0xF];
        }
    }

    void writeArray(const Value::Array& elements) {
        m_out += '[';
        for (std::size_t i = 0; i < elements.size(); ++i) {
            if (i > 0) {
                m_out += ',';
            }
            enter(Step{nullptr, i});
            write(elements[i]);
            leave();
        }
        m_out += ']';
    }

    void writeDictionary(const Value::Dictionary& dictionary) {
        // UTF-8 byte order is code point order, which is how Python sorts keys.
        std::vector<const Value::Entry*> sorted;
        sorted.reserve(dictionary.size());
        for (const auto& entry : dictionary) {
            sorted.push_back(&entry);
        }
        std::sort(sorted.begin(), sorted.end(),
                  [](const Value::Entry* a, const Value::Entry* b) { return a->key < b->key; });
        m_out += '{';
        bool first = true;
        for (const Value::Entry* entry : sorted) {
            if (!first) {
                m_out += ',';
            }
            first = false;
            enter(Step{&entry->key, 0});
            writeString(entry->key);
            m_out += ':';
            write(entry->value);
            leave();
        }
        m_out += '}';
    }

    std::string m_out;
    std::vector<Step> m_path;
};

// MARK: Reading

// Builds the tree from the parser's events without recursion; containers are held through their
// heap storage, which stays put while their parents grow.
class TreeBuilder final : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit TreeBuilder(const ReadLimits& limits) : m_limits(limits) {}

    Value takeRoot() { return std::move(m_root); }
    const std::string& error() const { return m_error; }

    bool null() override { return add(Value::null()); }
    bool boolean(bool value) override { return add(Value::boolean(value)); }
    bool number_integer(number_integer_t value) override { return add(Value::integer(value)); }
    bool number_unsigned(number_unsigned_t value) override {
        return add(Value::unsignedInteger(value));
    }
    bool number_float(number_float_t value, const string_t& text) override {
        return add(Value::realWithText(value, text));
    }
    bool string(string_t& value) override { return add(Value::string(std::move(value))); }
    bool binary(binary_t&) override { return refuse("binary values are not JSON"); }

    bool start_object(std::size_t) override {
        Value container = Value::dictionary();
        Value::Dictionary* dictionary = &container.mutableDictionary();
        return open(std::move(container), Frame{nullptr, dictionary, {}});
    }
    bool key(string_t& key) override {
        m_frames.back().key = std::move(key);
        return true;
    }
    bool end_object() override {
        m_frames.pop_back();
        return true;
    }
    bool start_array(std::size_t) override {
        Value container = Value::array();
        Value::Array* array = &container.mutableArray();
        return open(std::move(container), Frame{array, nullptr, {}});
    }
    bool end_array() override {
        m_frames.pop_back();
        return true;
    }

    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::json::exception& error) override {
        // Keep nlohmann's reason without its "[json.exception…] parse error at line…" prefix.
        std::string_view reason = error.what();
        if (const auto tag = reason.find("] "); tag != std::string_view::npos) {
            reason.remove_prefix(tag + 2);
        }
        if (const auto column = reason.find("column "); column != std::string_view::npos) {
            if (const auto colon = reason.find(": ", column); colon != std::string_view::npos) {
                reason.remove_prefix(colon + 2);
            }
        }
        m_error = "The given data was not valid JSON (at byte " + std::to_string(position) + ": " +
                  std::string(reason) + ").";
        return false;
    }

private:
    struct Frame {
        Value::Array* array;
        Value::Dictionary* dictionary;
        std::string key;
    };

    bool add(Value value) {
        if (m_frames.empty()) {
            m_root = std::move(value);
        } else if (Frame& frame = m_frames.back(); frame.array) {
            frame.array->push_back(std::move(value));
        } else {
            frame.dictionary->set(frame.key, std::move(value));
        }
        return true;
    }

    bool open(Value container, Frame frame) {
        if (m_frames.size() >= m_limits.maxDepth) {
            return refuse("nesting deeper than " + std::to_string(m_limits.maxDepth) + " levels");
        }
        add(std::move(container));
        m_frames.push_back(std::move(frame));
        return true;
    }

    bool refuse(std::string reason) {
        m_error = "The given data was not valid JSON (" + reason + ").";
        return false;
    }

    const ReadLimits& m_limits;
    Value m_root;
    std::vector<Frame> m_frames;
    std::string m_error;
};

} // namespace

std::string write(const Value& root) {
    Writer writer;
    writer.write(root);
    return writer.take();
}

Value read(std::string_view text, const ReadLimits& limits) {
    TreeBuilder builder(limits);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const nlohmann::json::exception& error) {
        throw DecodingError::dataCorrupted(
            CodingPath{}, std::string("The given data was not valid JSON (") + error.what() + ").");
    }
    if (!parsed) {
        throw DecodingError::dataCorrupted(CodingPath{}, builder.error().empty()
                                                             ? "The given data was not valid JSON."
                                                             : builder.error());
    }
    return builder.takeRoot();
}

} // namespace tallyfern::json
