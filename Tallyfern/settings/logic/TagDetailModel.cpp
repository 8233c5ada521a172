/*
 * Works out the icon of a tag as its editor is used. The constructor fixes the offered styles from
 * the tag as it is opened; after that, the change methods take the current tag and return an
 * altered copy, leaving storage to the caller. The only state kept between calls is the style, the
 * offered styles and the last symbol, which lets a switch away from symbols be undone. For
 * automatic category tags, the name is split into words and looked up in a keyword table, both for
 * the preview and for the symbol stored on closing.
 */
#include "Tallyfern/settings/logic/TagDetailModel.h"

#include "Model/Records/TagNames.h"
#include "Model/Records/UnicodeText.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <set>
#include <utility>

namespace tallyfern {

namespace {

using S = SymbolSetting;

// One symbol and the words that select it. Keywords must be single lower-case words made of
// letters, because wordsOf yields nothing else to compare with. The views point at string
// literals, so they stay valid for the whole run.
struct KeywordRow {
    std::vector<std::string_view> keywords;
    SymbolSetting symbol;
};

// Row order is priority: "Pet food" matches both the food row and the pet row, and gets forkKnife
// because food comes first. Put a new row above those it should win over.
const std::vector<KeywordRow>& expenseKeywords() {
    static const std::vector<KeywordRow> rows = {
        {{"housing", "home", "rent", "mortgage", "apartment"}, S::house},
        {{"utilities", "utility", "electric", "electricity", "power", "energy"}, S::lightbulb},
        {{"water", "sewer"}, S::drop},
        {{"internet", "wifi", "broadband"}, S::wifi},
        {{"phone", "mobile", "cell", "cellular"}, S::phone},
        {{"transportation", "transport", "transit", "commute"}, S::bus},
        {{"car", "auto", "vehicle", "parking"}, S::car},
        {{"gas", "fuel", "petrol"}, S::fuelpump},
        {{"food", "grocery", "groceries", "meal", "meals"}, S::forkKnife},
        {{"dining", "restaurant", "takeout", "delivery"}, S::takeoutbag},
        {{"healthcare", "health", "medical", "doctor", "hospital"}, S::cross},
        {{"prescription", "prescriptions", "pharmacy", "medication"}, S::pills},
        {{"dental", "dentist", "vision", "optometry"}, S::stethoscope},
        {{"insurance"}, S::umbrella},
        {{"children", "kids", "child", "daycare", "childcare", "baby", "diapers"}, S::figureChild},
        {{"school", "tuition", "education", "college", "university"}, S::graduationcap},
        {{"personal", "grooming", "haircut", "salon", "beauty"}, S::sparkles},
        {{"clothing", "clothes", "apparel", "shoes"}, S::tshirt},
        {{"entertainment", "streaming", "media", "netflix", "spotify"}, S::tv},
        {{"gaming", "games", "game"}, S::gamecontroller},
        {{"music", "concert", "concerts"}, S::music},
        {{"gym", "fitness", "exercise", "workout"}, S::dumbbell},
        {{"pet", "pets", "veterinary", "vet"}, S::pawPrint},
        {{"travel", "vacation", "holiday", "flight", "flights"}, S::airplane},
        {{"gift", "gifts", "donation", "donations", "charitable", "charity"}, S::gift},
        {{"subscription", "subscriptions", "membership"}, S::creditcard},
        {{"news", "newspaper", "magazine"}, S::newspaper},
    };
    return rows;
}

// Kept apart from the expense table because the same word can mean something else here: "gas"
// gives powerplug for a stock tag but fuelpump for an expense tag.
const std::vector<KeywordRow>& stockKeywords() {
    static const std::vector<KeywordRow> rows = {
        {{"tech", "technology", "software", "computing"}, S::laptopcomputer},
        {{"dividend", "dividends", "income"}, S::dollarsign},
        {{"index", "fund", "funds", "etf", "mutual", "vanguard", "fidelity"}, S::chartPie},
        {{"bond", "bonds", "treasury", "fixed"}, S::building},
        {{"real", "reit", "property", "estate"}, S::house},
        {{"energy", "oil", "gas", "solar", "wind"}, S::powerplug},
        {{"healthcare", "health", "pharma", "biotech", "medical"}, S::stethoscope},
        {{"crypto", "bitcoin", "ethereum", "blockchain"}, S::bitcoinsign},
        {{"growth", "emerging", "momentum"}, S::chart},
        {{"international", "global", "foreign", "world"}, S::globe},
        {{"industrial", "materials", "manufacturing"}, S::hammer},
        {{"retail", "consumer", "shopping"}, S::cart},
        {{"telecom", "communication", "communications"}, S::antenna},
    };
    return rows;
}

// The lower-cased words of a name, split at every character that is not a letter.
std::set<std::string> wordsOf(std::string_view name) {
    // Lower-casing comes first because the keyword comparison is exact.
    const std::string lower = unicode_text::lowercased(name);
    std::set<std::string> words;
    std::string word;
    int32_t offset = 0;
    const auto length = static_cast<int32_t>(lower.size());
    while (offset < length) {
        const int32_t start = offset;
        UChar32 codePoint = 0;
        U8_NEXT(lower.data(), offset, length, codePoint);
        // Digits, punctuation, spaces and ill-formed bytes all end a word. "Wi-Fi" therefore
        // becomes "wi" and "fi" and misses the "wifi" keyword, while "Rent 2" still gives "rent".
        if (codePoint >= 0 && u_isalpha(codePoint)) {
            word.append(lower, static_cast<std::size_t>(start),
                        static_cast<std::size_t>(offset - start));
        } else if (!word.empty()) {
            // std::exchange hands over the finished word and leaves an empty one for the next; the
            // emptiness test keeps runs of separators from adding empty words.
            words.insert(std::exchange(word, {}));
        }
    }
    // A name that ends in a letter has no separator after its last word, so that word is added
    // here.
    if (!word.empty()) {
        words.insert(word);
    }
    return words;
}

} // namespace

// Automatic is offered first, then the style the tag already has, then symbol unless the tag is a
// label. A letter tag that is not a label gets automatic, letter and symbol; an automatic label
// gets automatic alone. Letter is offered only to a tag that had it when the editor opened, and
// the list does not change afterwards.
TagDetailModel::TagDetailModel(const Tag& tag) {
    m_modes = {IconMode::automatic};
    switch (tag.icon.iconCase()) {
    case TagIcon::Case::symbol:
        m_mode = IconMode::symbol;
        m_lastSymbol = tag.icon.symbolSetting();
        m_modes.push_back(IconMode::symbol);
        break;
    case TagIcon::Case::letter:
        m_mode = IconMode::letter;
        m_modes.push_back(IconMode::letter);
        break;
    case TagIcon::Case::automatic:
        m_mode = IconMode::automatic;
        break;
    }
    const bool hasSymbol =
        std::find(m_modes.begin(), m_modes.end(), IconMode::symbol) != m_modes.end();
    // The search above keeps symbol from being listed twice for a tag that already uses one.
    if (!hasSymbol && !tag.kind.isLabel()) {
        m_modes.push_back(IconMode::symbol);
    }
}

std::string_view TagDetailModel::caption(IconMode mode) {
    switch (mode) {
    case IconMode::automatic: return "Auto";
    case IconMode::letter: return "Letter";
    case IconMode::symbol: return "Symbol";
    }
    // Reached only by a value outside the enumerators; the switch has no default, so compilers can
    // warn when a new mode lacks a caption.
    return "";
}

std::optional<SymbolSetting> TagDetailModel::suggestedSymbol(std::string_view name,
                                                             ItemSubtype subtype) {
    const std::vector<KeywordRow>* table = nullptr;
    if (subtype == ItemSubtype::expense) {
        table = &expenseKeywords();
    } else if (subtype == ItemSubtype::stock) {
        table = &stockKeywords();
    } else {
        return std::nullopt;
    }
    const auto words = wordsOf(name);
    // Rows are the outer loop, so table order decides and not word order: "Insurance for car"
    // gives the car symbol, since that row precedes insurance.
    for (const KeywordRow& row : *table) {
        for (const std::string_view keyword : row.keywords) {
            // Whole words must match: "carpet" does not select the "car" row.
            if (words.contains(std::string(keyword))) {
                return row.symbol;
            }
        }
    }
    return std::nullopt;
}

Tag TagDetailModel::choosingMode(const Tag& tag, IconMode mode) {
    // Save the symbol before the icon is replaced. choosingSymbol is static and cannot record its
    // choice, so the latest one is picked up here from the tag passed in.
    if (m_mode == IconMode::symbol && tag.icon.iconCase() == TagIcon::Case::symbol) {
        m_lastSymbol = tag.icon.symbolSetting();
    }
    m_mode = mode;
    Tag changed = tag;
    switch (mode) {
    case IconMode::automatic: changed.icon = TagIcon::automatic(); break;
    case IconMode::letter: changed.icon = TagIcon::defaultLetter(tag.name); break;
    case IconMode::symbol:
        // Going from symbol to letter and back restores the earlier symbol; bookmark is used when
        // the tag has had none in this editor.
        changed.icon = TagIcon::symbol(m_lastSymbol.value_or(SymbolSetting::bookmark));
        break;
    }
    return changed;
}

Tag TagDetailModel::renaming(const Tag& tag, const std::string& name) {
    Tag changed = tag;
    changed.name = name;
    // Letters follow the name, so a rename replaces letters typed by hand as well. Symbol and
    // automatic icons are left as they are.
    if (tag.icon.iconCase() == TagIcon::Case::letter) {
        changed.icon = TagIcon::defaultLetter(name);
    }
    return changed;
}

std::optional<std::string> TagDetailModel::renameRefusal(const std::vector<Tag>& tags,
                                                         const Tag& renamed) {
    // The clash is looked up with the already renamed tag, so pass the result of renaming and not
    // the tag as it was.
    if (const Tag* other = clashingTag(tags, renamed)) {
        return "A tag named \u201c" + other->name + "\u201d already exists.";
    }
    return std::nullopt;
}

Tag TagDetailModel::typingLetters(const Tag& tag, std::string_view text) {
    Tag changed = tag;
    // Upper-case before clamping, because upper-casing can lengthen text, as when ß becomes SS.
    changed.icon = TagIcon::letterClamped(unicode_text::uppercased(text));
    return changed;
}

Tag TagDetailModel::choosingSymbol(const Tag& tag, SymbolSetting symbol) {
    Tag changed = tag;
    changed.icon = TagIcon::symbol(symbol);
    return changed;
}

std::string TagDetailModel::letterField(const Tag& tag) {
    // A tag whose icon has no letters shows an empty field.
    return tag.icon.letters().value_or(std::string());
}

Tag TagDetailModel::previewTag(const Tag& tag) {
    Tag preview = tag;
    if (tag.kind.isCategory() && tag.kind.subtype()) {
        // Replaces the icon whatever its current style is, so callers must check for an automatic
        // icon themselves, as onDisappear does. Without a matching keyword the copy equals the
        // tag.
        if (const auto symbol = suggestedSymbol(tag.name, *tag.kind.subtype())) {
            preview.icon = TagIcon::symbol(*symbol);
        }
    }
    return preview;
}

std::optional<Tag> TagDetailModel::onDisappear(const Tag& tag) {
    // Only an automatic icon may be overwritten; a letter or symbol the user chose stays.
    if (tag.icon.iconCase() != TagIcon::Case::automatic || !tag.kind.isCategory()) {
        return std::nullopt;
    }
    Tag preview = previewTag(tag);
    // An unchanged icon means no keyword matched, so there is nothing to store. An automatic
    // expense tag named "Groceries" comes back with forkKnife instead, and once stored it is a
    // symbol tag that later renames no longer update.
    if (preview.icon == tag.icon) {
        return std::nullopt;
    }
    return preview;
}

} // namespace tallyfern
