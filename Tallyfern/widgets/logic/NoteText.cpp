/*
 * Renders a note in three passes: the inline markdown becomes plain text with one style per byte,
 * bare addresses in that text become links, and runs of equal style become spans. InlineParser
 * recurses into marked content and appends to a single shared Rendered, so the marks it understood
 * are gone before detectLinks looks for addresses. A style holds only an index into the shared
 * link list, which renderNote resolves at the end. The limit and the commit rule work on the
 * note's source text and never touch the rendering.
 */
#include "Tallyfern/widgets/logic/NoteText.h"

#include "Model/Records/UnicodeText.h"

#include <algorithm>
#include <cctype>

namespace tallyfern {

namespace {

// The style of each rendered character (byte), merged into spans at the end.
struct Style {
    bool strong = false;
    bool emphasis = false;
    bool code = false;
    bool strikethrough = false;
    int link = -1; // index into the link list
    // The link index takes part in the comparison, so two adjoining links to the same address
    // remain two spans.
    friend bool operator==(const Style&, const Style&) = default;
};

// Text and styles must stay the same length, since detectLinks and renderNote index the styles by
// byte position. Add text through append, which extends both.
struct Rendered {
    std::string text;
    std::vector<Style> styles;
    std::vector<std::string> links;

    void append(std::string_view part, const Style& style) {
        text.append(part);
        styles.insert(styles.end(), part.size(), style);
    }
};

// Bounds the recursion on deeply nested marks. Content at this depth is copied literally, apart
// from backslash escapes, which still apply.
constexpr int kMaxNesting = 16;

// Bytes from 0x80 up belong to multi-byte UTF-8 characters and count as word characters, so
// accented letters behave like plain ones. The parameter is unsigned because isalnum is undefined
// for negative values.
bool isWordChar(unsigned char c) {
    return std::isalnum(c) || c >= 0x80;
}

class InlineParser {
public:
    explicit InlineParser(Rendered& out) : m_out(out) {}

    // Plain characters gather in literal until a mark is recognised. The helpers return the number
    // of bytes they used, or 0 when nothing matched, in which case the character is kept as text
    // and the scan moves on by one.
    void parse(std::string_view text, Style style, int depth) {
        std::size_t i = 0;
        std::string literal;
        const auto flush = [&] {
            m_out.append(literal, style);
            literal.clear();
        };
        while (i < text.size()) {
            const char c = text[i];
            // Tested before any markup so that an escaped mark can never open a style. Only
            // punctuation can be escaped: a backslash before a letter, or at the very end, stays
            // visible.
            if (c == '\\' && i + 1 < text.size() &&
                std::ispunct(static_cast<unsigned char>(text[i + 1]))) {
                literal += text[i + 1];
                i += 2;
                continue;
            }
            if (depth < kMaxNesting) {
                // Code content is appended without being parsed, so asterisks inside it remain
                // visible, and it may run across lines. An empty pair of backticks falls through
                // and stays literal.
                if (c == '`') {
                    const auto close = text.find('`', i + 1);
                    if (close != std::string_view::npos && close > i + 1) {
                        flush();
                        Style inner = style;
                        inner.code = true;
                        m_out.append(text.substr(i + 1, close - i - 1), inner);
                        i = close + 1;
                        continue;
                    }
                }
                if (c == '[') {
                    if (const auto consumed = parseLink(text.substr(i), style, depth, flush)) {
                        i += consumed;
                        continue;
                    }
                }
                // An underscore right after a word character cannot open emphasis, which keeps
                // snake_case intact. Asterisks have no such rule: "a*b*c" emphasises the b.
                const bool intraword =
                    c == '_' && i > 0 && isWordChar(static_cast<unsigned char>(text[i - 1]));
                if (const auto consumed =
                        intraword ? 0 : parseDelimited(text.substr(i), style, depth, flush)) {
                    i += consumed;
                    continue;
                }
            }
            literal += c;
            ++i;
        }
        flush();
    }

private:
    // Expects text to start at the opening bracket. Every check comes before the first write, so a
    // return of 0 leaves the output and the pending literal untouched. For "[a](b)" the label ends
    // at 2 and the address at 5, so 6 bytes are used.
    template <class Flush>
    std::size_t parseLink(std::string_view text, const Style& style, int depth, Flush& flush) {
        const auto labelEnd = text.find("](");
        if (labelEnd == std::string_view::npos || labelEnd < 2)
            return 0;
        if (text.substr(1, labelEnd - 1).find('\n') != std::string_view::npos)
            return 0;
        // The first closing parenthesis ends the address, so an address cannot contain one.
        const auto addressEnd = text.find(')', labelEnd + 2);
        if (addressEnd == std::string_view::npos)
            return 0;
        const std::string_view address = text.substr(labelEnd + 2, addressEnd - labelEnd - 2);
        if (address.empty() || address.find_first_of(" \n\t") != std::string_view::npos)
            return 0;
        // The pending literal must go out first, or the label would land ahead of the text that
        // precedes it.
        flush();
        Style inner = style;
        // The index is taken before the address is added, so it points at the new entry.
        inner.link = static_cast<int>(m_out.links.size());
        m_out.links.emplace_back(address);
        parse(text.substr(1, labelEnd - 1), inner, depth + 1);
        return addressEnd + 1;
    }

    template <class Flush>
    std::size_t parseDelimited(std::string_view text, const Style& style, int depth, Flush& flush) {
        struct Delimiter {
            std::string_view mark;
            bool Style::*flag;
        };
        // Double marks are tried first, so strong has the first claim on "**". If it finds no
        // close, the single mark gets a turn: "**a*" becomes an emphasised "*a".
        static constexpr Delimiter kDelimiters[] = {
            {"**", &Style::strong},  {"__", &Style::strong},  {"~~", &Style::strikethrough},
            {"*", &Style::emphasis}, {"_", &Style::emphasis},
        };
        for (const auto& delimiter : kDelimiters) {
            const auto size = delimiter.mark.size();
            if (!text.starts_with(delimiter.mark) || text.size() <= size * 2)
                continue;
            // The content must not start with a space and must close on the same line.
            if (std::isspace(static_cast<unsigned char>(text[size])))
                continue;
            const auto close = findClose(text, delimiter.mark);
            if (close == std::string_view::npos)
                continue;
            flush();
            Style inner = style;
            inner.*delimiter.flag = true;
            parse(text.substr(size, close - size), inner, depth + 1);
            return close + size;
        }
        return 0;
    }

    static std::size_t findClose(std::string_view text, std::string_view mark) {
        // Starting one past the mark demands at least one byte of content and keeps the look back
        // at close - 1 inside that content.
        std::size_t from = mark.size() + 1;
        while (from < text.size()) {
            const auto close = text.find(mark, from);
            if (close == std::string_view::npos)
                return close;
            // Gives up instead of searching on, because any later close would enclose the same
            // line break.
            if (text.substr(mark.size(), close - mark.size()).find('\n') != std::string_view::npos)
                return std::string_view::npos;
            const bool afterSpace = std::isspace(static_cast<unsigned char>(text[close - 1]));
            // A single mark must not be the first of a double one ("*a **b**").
            const bool partOfLonger =
                mark.size() == 1 && close + 1 < text.size() && text[close + 1] == mark[0];
            // Underscores inside a word ("snake_case") do not close.
            const std::size_t after = close + mark.size();
            const bool intraword = mark[0] == '_' && after < text.size() &&
                                   isWordChar(static_cast<unsigned char>(text[after]));
            if (!afterSpace && !partOfLonger && !intraword)
                return close;
            // A double mark is stepped over whole, so its second half is not taken for a single
            // close. In "*a **b**" both pairs are skipped, the first asterisk stays literal, and b
            // can still become strong.
            from = close + (partOfLonger ? 2 : 1);
        }
        return std::string_view::npos;
    }

    Rendered& m_out;
};

// Only text is lowered, so prefix must be given in lower case.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    }
    return true;
}

// A host of two or more dot-separated labels whose last label is two or more letters.
bool isDomain(std::string_view host) {
    if (host.empty() || host.front() == '.' || host.back() == '.')
        return false;
    std::size_t labels = 0;
    std::size_t start = 0;
    std::string_view last;
    // The bound includes host.size() because the last label has no dot after it; min turns "not
    // found" into the end, and start then moves past it and stops the loop.
    while (start <= host.size()) {
        const auto dot = std::min(host.find('.', start), host.size());
        const std::string_view label = host.substr(start, dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        for (const unsigned char c : label) {
            if (!isWordChar(c) && c != '-')
                return false;
        }
        ++labels;
        last = label;
        start = dot + 1;
    }
    return labels >= 2 && last.size() >= 2 &&
           std::all_of(last.begin(), last.end(),
                       [](unsigned char c) { return std::isalpha(c) || c >= 0x80; });
}

// The address a candidate word stands for, if any.
std::optional<std::string> addressOf(std::string_view word) {
    if (startsWithNoCase(word, "http://") || startsWithNoCase(word, "https://")) {
        const auto rest = word.substr(word.find("//") + 2);
        // Path, query, fragment and port are cut off before the host is judged, so localhost with
        // a port is accepted. Without a scheme, localhost fails the two-label rule and is not
        // linked.
        const auto host = rest.substr(0, rest.find_first_of("/?#:"));
        return isDomain(host) || host == "localhost" ? std::optional<std::string>(word)
                                                     : std::nullopt;
    }
    if (startsWithNoCase(word, "mailto:"))
        return std::string(word);
    // A word with an at sign is either a mail address or nothing; the bare domain test below is
    // not tried for it.
    if (const auto at = word.find('@'); at != std::string_view::npos) {
        const auto local = word.substr(0, at);
        const auto domain = word.substr(at + 1);
        const bool localOk =
            !local.empty() && std::all_of(local.begin(), local.end(), [](unsigned char c) {
                return isWordChar(c) || std::string_view("._%+-").find(static_cast<char>(c)) !=
                                            std::string_view::npos;
            });
        if (localOk && isDomain(domain))
            return "mailto:" + std::string(word);
        return std::nullopt;
    }
    const auto host = word.substr(0, word.find_first_of("/?#:"));
    if (isDomain(host))
        return "http://" + std::string(word);
    return std::nullopt;
}

// Brackets, quotes, commas and semicolons end a word, so an address wrapped in them is found
// without them. Dots and colons do not, since addresses contain them.
bool isWordBoundary(char c) {
    return std::isspace(static_cast<unsigned char>(c)) ||
           std::string_view("()<>[]{}\"'`,;").find(c) != std::string_view::npos;
}

// Changes only the link index of the styles, so bold or code inside an address survives; such an
// address becomes several spans with the same link.
void detectLinks(Rendered& rendered) {
    const std::string& text = rendered.text;
    std::size_t i = 0;
    while (i < text.size()) {
        if (isWordBoundary(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && !isWordBoundary(text[end]))
            ++end;
        // Sentence punctuation at the end is left out of the link but stays in the text. A word
        // made only of such characters trims to nothing and is skipped.
        std::size_t trimmed = end;
        while (trimmed > i &&
               std::string_view(".,:;!?").find(text[trimmed - 1]) != std::string_view::npos)
            --trimmed;
        if (trimmed > i) {
            const auto address = addressOf(std::string_view(text).substr(i, trimmed - i));
            // One byte with a markdown link is enough to leave the whole word alone, so a label
            // that looks like an address keeps its written target.
            const bool linked = std::any_of(rendered.styles.begin() + static_cast<long>(i),
                                            rendered.styles.begin() + static_cast<long>(trimmed),
                                            [](const Style& style) { return style.link >= 0; });
            if (address && !linked) {
                const int index = static_cast<int>(rendered.links.size());
                rendered.links.push_back(*address);
                for (std::size_t at = i; at < trimmed; ++at)
                    rendered.styles[at].link = index;
            }
        }
        i = end;
    }
}

std::string trimmedBlank(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\v\f";
    const auto first = text.find_first_not_of(kBlank);
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(kBlank);
    return std::string(text.substr(first, last - first + 1));
}

} // namespace

std::vector<NoteSpan> renderNote(std::string_view text) {
    Rendered rendered;
    InlineParser(rendered).parse(text, Style{}, 0);
    detectLinks(rendered);
    std::vector<NoteSpan> spans;
    // Each round takes the longest run of equal styles: "a **b** c" gives "a ", "b" and " c".
    // Empty text gives no spans.
    for (std::size_t i = 0; i < rendered.text.size();) {
        const Style& style = rendered.styles[i];
        std::size_t end = i + 1;
        while (end < rendered.text.size() && rendered.styles[end] == style)
            ++end;
        NoteSpan span{rendered.text.substr(i, end - i),
                      style.strong,
                      style.emphasis,
                      style.code,
                      style.strikethrough,
                      std::nullopt};
        if (style.link >= 0)
            span.link = rendered.links[static_cast<std::size_t>(style.link)];
        spans.push_back(std::move(span));
        i = end;
    }
    return spans;
}

std::string limitedNote(std::string_view text) {
    // Fewer bytes than the limit are fewer characters too.
    if (text.size() <= kNoteCharacterLimit)
        return std::string(text);
    // Long text in bytes may still be within the limit: 1,500 two-byte letters are 3,000 bytes, so
    // the characters have to be counted here.
    return unicode_text::prefix(text, kNoteCharacterLimit);
}

// renderNote keeps a markdown link's address whatever its scheme, so ask here before opening a
// span's link.
bool isOpenableLink(std::string_view address) {
    return startsWithNoCase(address, "http://") || startsWithNoCase(address, "https://") ||
           startsWithNoCase(address, "mailto:");
}

// Two levels of optional: an empty result means write nothing, while a NoteWrite holding no text
// means remove the stored note.
std::optional<NoteWrite> noteCommit(const std::optional<std::string>& stored,
                                    const std::string& working) {
    // Trimming only decides whether the note is blank; the text is compared and written with its
    // outer spaces.
    if (trimmedBlank(working).empty()) {
        if (stored)
            return NoteWrite{std::nullopt};
        return std::nullopt;
    }
    if (stored && *stored == working)
        return std::nullopt;
    return NoteWrite{working};
}

} // namespace tallyfern
