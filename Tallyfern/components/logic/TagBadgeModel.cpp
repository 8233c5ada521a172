/*
 * Works out what tag and subtype badges contain, as plain values with no drawing. For an icon
 * badge, badgeIcon first replaces an automatic icon, tagBadgeContent then turns the result into a
 * symbol name or letters with a scale, and tagBadgeStyle picks the paints. Chips and icon badges
 * both go through badgeSymbolName, so a symbol choice gets the same name in either. Apart from the
 * constant symbol list there is no shared state.
 */
#include "Tallyfern/components/logic/TagBadgeModel.h"

#include "Model/Records/UnicodeText.h"

#include <algorithm>
#include <array>

namespace tallyfern {
namespace {

// Drawn as they are: outline-only symbols and those whose filled form loses its detail.
constexpr std::array kUnfilledBadgeSymbols{
    SymbolSetting::wandStars,
    SymbolSetting::arrowLeftArrowRight,
    SymbolSetting::calendar,
    SymbolSetting::checklist,
    SymbolSetting::infinity,
    SymbolSetting::brain,
    SymbolSetting::circleSplit,
    SymbolSetting::percent,
    SymbolSetting::chart,
    SymbolSetting::laptopcomputer,
    SymbolSetting::hourglass,
    SymbolSetting::antenna,
    SymbolSetting::atom,
    SymbolSetting::stethoscope,
    SymbolSetting::forkKnife,
    SymbolSetting::sparkles,
    SymbolSetting::scissors,
    SymbolSetting::snowflake,
    SymbolSetting::rainbow,
    SymbolSetting::wifi,
    SymbolSetting::figureWalk,
    SymbolSetting::figureChild,
    SymbolSetting::figure2,
    SymbolSetting::figureFamily,
    SymbolSetting::figureSeated,
    SymbolSetting::figureWalkMotion,
    SymbolSetting::accessibility,
    SymbolSetting::airplane,
    SymbolSetting::bicycle,
    SymbolSetting::parkingsign,
    SymbolSetting::mappin,
    SymbolSetting::figureRun,
    SymbolSetting::figureSkiing,
    SymbolSetting::figureStrength,
    SymbolSetting::figureSwim,
    SymbolSetting::figureDance,
    SymbolSetting::figureMindBody,
    SymbolSetting::figureCrossCountry,
    SymbolSetting::figureHiking,
    SymbolSetting::figureTaichi,
    SymbolSetting::figureCycling,
    SymbolSetting::figureRoll,
    SymbolSetting::figureCooldown,
    SymbolSetting::figureFishing,
    SymbolSetting::tennisRacket,
    SymbolSetting::soccerball,
    SymbolSetting::flagCheckered,
    SymbolSetting::pencil,
    SymbolSetting::desktopcomputer,
    SymbolSetting::music,
    SymbolSetting::headphones,
    SymbolSetting::pianokeys,
    SymbolSetting::musicQuarternote,
    SymbolSetting::musicNoteList,
    SymbolSetting::quote,
    SymbolSetting::noteText,
    SymbolSetting::cameraAperture,
    SymbolSetting::pencilScribble,
    SymbolSetting::paperclip,
    SymbolSetting::link,
    SymbolSetting::scribble,
    SymbolSetting::functionSymbol,
    SymbolSetting::macwindow,
    SymbolSetting::fireworks,
};
// The array's size is deduced from its initialisers, so adding or dropping a symbol stops the
// build until this number is changed too. Swapping one symbol for another goes unnoticed.
static_assert(kUnfilledBadgeSymbols.size() == 64);

bool isPeople(const Tag& tag) {
    return tag.kind.isPeople();
}

} // namespace

// A linear scan of the list decides, and symbols outside it get the suffix. So wifi keeps the
// plain name from sf(), while bus, which is not listed, gets that name with ".fill" added.
std::string badgeSymbolName(SymbolSetting symbol) {
    const bool unfilled = std::find(kUnfilledBadgeSymbols.begin(), kUnfilledBadgeSymbols.end(),
                                    symbol) != kUnfilledBadgeSymbols.end();
    return unfilled ? std::string(sf(symbol)) : std::string(sf(symbol)) + ".fill";
}

TagBadgeContent tagBadgeContent(std::string_view name, const TagIcon& icon) {
    switch (icon.iconCase()) {
    case TagIcon::Case::symbol:
        // The dereference relies on an icon in the symbol case having a symbol setting.
        return {TagBadgeContent::Kind::symbol, badgeSymbolName(*icon.symbolSetting()), 0.65};
    case TagIcon::Case::letter: {
        const std::string letters = icon.letters().value_or("");
        // Counting graphemes rather than bytes makes an accented letter or a joined emoji count as
        // one. Stored letters "abc" are cut and shown as "AB" at 0.7, "x" becomes "X" at 0.8, and
        // with no stored letters the name "Groceries" gives "GR" at 0.7.
        const std::size_t count = unicode_text::graphemes(letters).size();
        const std::string shown = count == 1 || count == 2
                                      ? letters
                                      : unicode_text::prefix(letters.empty() ? name : letters, 2);
        return {TagBadgeContent::Kind::letters, unicode_text::uppercased(shown),
                count == 1 ? 0.8 : 0.7};
    }
    case TagIcon::Case::automatic:
        break;
    }
    return {};
}

TagIcon badgeIcon(const Tag& tag) {
    return tag.icon.iconCase() == TagIcon::Case::automatic ? TagIcon::autoIcon(tag.name, tag.kind)
                                                           : tag.icon;
}

bool isCircleBadge(const Tag& tag) {
    return isPeople(tag);
}

TagBadgeStyle tagBadgeStyle(bool prominent, bool emphasised) {
    // The braces set the style by position: fill, content, outline. All three have the same type,
    // so swapped values would still compile. Only a prominent badge that is not emphasised has a
    // painted background.
    if (prominent) {
        return emphasised
                   ? TagBadgeStyle{BadgePaint::clear, BadgePaint::primaryLabel, BadgePaint::clear}
                   : TagBadgeStyle{BadgePaint::gradient, BadgePaint::contrasting,
                                   BadgePaint::gradient};
    }
    return emphasised
               ? TagBadgeStyle{BadgePaint::clear, BadgePaint::primaryLabel,
                               BadgePaint::primaryLabel}
               : TagBadgeStyle{BadgePaint::clear, BadgePaint::color, BadgePaint::colorSecondary};
}

TagChipText tagChipText(std::string_view name, const TagIcon& icon) {
    if (const auto symbol = icon.symbolSetting()) {
        return {badgeSymbolName(*symbol), std::string(name)};
    }
    const std::size_t length = unicode_text::graphemes(name).size();
    // The padding goes on both sides: "A" gets two spaces each side and becomes five characters
    // long, "Home" gets one space each side, and names of five or more graphemes stay as they are.
    const std::string padding = length <= 1 ? "  " : length <= 4 ? " " : "";
    return {std::nullopt, padding + std::string(name) + padding};
}

std::vector<Tag> visibleNameTags(const std::vector<Tag>& tags,
                                 const std::set<std::string>& excludeTagIds) {
    std::vector<Tag> people;
    std::vector<Tag> labels;
    for (const Tag& tag : tags) {
        if (excludeTagIds.contains(tag.tagId)) {
            continue;
        }
        // A tag that is neither people nor label joins no group and so drops out of the result.
        if (tag.kind.isPeople()) {
            people.push_back(tag);
        } else if (tag.kind.isLabel()) {
            labels.push_back(tag);
        }
    }
    const auto bySortOrder = [](const Tag& a, const Tag& b) { return a.sortOrder < b.sortOrder; };
    // Sorting the groups separately keeps labels behind people whatever their order: people P (2)
    // and Q (1) with label L (0) give Q, P, L. Tags with equal sortOrder stay in input order.
    std::stable_sort(people.begin(), people.end(), bySortOrder);
    std::stable_sort(labels.begin(), labels.end(), bySortOrder);
    people.insert(people.end(), labels.begin(), labels.end());
    return people;
}

std::string subtypeBadgeText(ItemSubtype subtype) {
    return unicode_text::uppercased(displayName(subtype));
}

ColorSetting subtypeBadgeColor(ItemSubtype subtype) {
    switch (subtype) {
    case ItemSubtype::salary:
    case ItemSubtype::freelance:
    case ItemSubtype::rental:
    case ItemSubtype::pension:
    case ItemSubtype::socialSecurity:
    case ItemSubtype::cashBack:
    case ItemSubtype::otherIncome:
        return ColorSetting::blue;
    case ItemSubtype::expense:
    case ItemSubtype::expenseLog:
        return ColorSetting::orange;
    case ItemSubtype::checking:
    case ItemSubtype::savings:
    case ItemSubtype::cash:
    case ItemSubtype::brokerageCash:
    case ItemSubtype::allocated:
    case ItemSubtype::expected:
        return ColorSetting::teal;
    case ItemSubtype::creditCard:
    case ItemSubtype::loan:
    case ItemSubtype::mortgage:
    case ItemSubtype::lineOfCredit:
        return ColorSetting::red;
    case ItemSubtype::stock:
    case ItemSubtype::crypto:
        return ColorSetting::green;
    case ItemSubtype::contribution:
    case ItemSubtype::savingsPlan:
    case ItemSubtype::withdrawal:
        return ColorSetting::purple;
    case ItemSubtype::property:
    case ItemSubtype::vehicle:
    case ItemSubtype::collectible:
    case ItemSubtype::otherAsset:
        break;
    }
    // The asset subtypes break out of the switch to reach this, as would a value without a case.
    return ColorSetting::indigo;
}

} // namespace tallyfern
