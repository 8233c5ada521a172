/*
 * Edits a custom tax profile in place and answers the questions its form asks. No state is kept
 * here: the caller passes the profile in, and a change shows in the next answer. A part goes from
 * absent to present through addPart or through a row adder, and back through removePart or the
 * header's removeRow. Row adders return the new row's id, which the header's findRow and removeRow
 * take later. For investment rules, usedCategories is the common source that decides which
 * categories are still free.
 */
#include "Tallyfern/taxsettings/logic/CustomTaxForm.h"

namespace tallyfern::custom_tax_form {

namespace {

// False for an absent list and for a present but empty one. The two differ elsewhere: right after
// addPart a list is empty, so holds() is true while this is still false.
template <class Row> bool hasRows(const std::optional<std::vector<Row>>& rows) {
    return rows && !rows->empty();
}

// Creates the list only when it is absent, so a row adder works whether or not addPart ran first.
// Without the check, emplace would throw away the existing rows on each add. The reference points
// into the optional and is good only until that list is reset or replaced.
template <class Row> std::vector<Row>& present(std::optional<std::vector<Row>>& rows) {
    if (!rows) {
        rows.emplace();
    }
    return *rows;
}

// The random id is what tells new brackets apart: two added in a row have the same threshold and
// rate, and findRow and removeRow compare nothing but the id.
TaxBracketRow newBracket() {
    return TaxBracketRow{.id = Uuid::random(), .threshold = Decimal(0), .rate = Percent()};
}

} // namespace

// Asks about presence, not content, so an empty list counts as held. The switch has no default,
// which lets a compiler warn when a new part is not handled here.
bool holds(const CustomTaxProfile& profile, OptionalPart part) {
    switch (part) {
    case OptionalPart::regionalBrackets:
        return profile.regionalBrackets.has_value();
    case OptionalPart::socialContributions:
        return profile.socialContributions.has_value();
    case OptionalPart::investmentRules:
        return profile.investmentRules.has_value();
    case OptionalPart::deductions:
        return profile.deductions.has_value();
    case OptionalPart::credits:
        return profile.credits.has_value();
    case OptionalPart::allowancePhaseout:
        return profile.allowancePhaseout.has_value();
    }
    return false;
}

// Order and completeness come from kOptionalParts, not from the enum. A part added to the enum but
// not to that array would never be offered.
std::vector<OptionalPart> absentParts(const CustomTaxProfile& profile) {
    std::vector<OptionalPart> parts;
    for (const OptionalPart part : kOptionalParts) {
        if (!holds(profile, part)) {
            parts.push_back(part);
        }
    }
    return parts;
}

std::string sectionTitle(OptionalPart part) {
    switch (part) {
    case OptionalPart::regionalBrackets:
        return "Regional Tax Brackets";
    case OptionalPart::socialContributions:
        return "Social Contributions";
    case OptionalPart::investmentRules:
        return "Investment Income Rules";
    case OptionalPart::deductions:
        return "Deductions";
    case OptionalPart::credits:
        return "Tax Credits";
    case OptionalPart::allowancePhaseout:
        return "Allowance Phaseout";
    }
    return {};
}

std::string addButtonTitle(OptionalPart part) {
    return "Add " + sectionTitle(part);
}

std::string hint(OptionalPart part, const CustomTaxHints& hints) {
    switch (part) {
    case OptionalPart::regionalBrackets:
        return hints.regionalBracketsHint();
    case OptionalPart::socialContributions:
        return hints.socialContributionsHint();
    case OptionalPart::investmentRules:
        return hints.investmentRulesHint();
    case OptionalPart::deductions:
        return hints.deductionsHint();
    case OptionalPart::credits:
        return hints.creditsHint();
    case OptionalPart::allowancePhaseout:
        return hints.phaseoutHint();
    }
    return {};
}

// The phase-out answers true without a look at the profile, even when it is absent, so the result
// means something only for a part that holds() reports.
bool sectionHasData(const CustomTaxProfile& profile, OptionalPart part) {
    switch (part) {
    case OptionalPart::regionalBrackets:
        return hasRows(profile.regionalBrackets);
    case OptionalPart::socialContributions:
        return hasRows(profile.socialContributions);
    case OptionalPart::investmentRules:
        return hasRows(profile.investmentRules);
    case OptionalPart::deductions:
        return hasRows(profile.deductions);
    case OptionalPart::credits:
        return hasRows(profile.credits);
    case OptionalPart::allowancePhaseout:
        return true;
    }
    return false;
}

// Meant for an absent part. On a present list emplace starts over: three deductions would become
// none. The phase-out would likewise lose its values to the zeros.
void addPart(CustomTaxProfile& profile, OptionalPart part) {
    switch (part) {
    case OptionalPart::regionalBrackets:
        profile.regionalBrackets.emplace();
        break;
    case OptionalPart::socialContributions:
        profile.socialContributions.emplace();
        break;
    case OptionalPart::investmentRules:
        profile.investmentRules.emplace();
        break;
    case OptionalPart::deductions:
        profile.deductions.emplace();
        break;
    case OptionalPart::credits:
        profile.credits.emplace();
        break;
    case OptionalPart::allowancePhaseout:
        profile.allowancePhaseout = PhaseoutRule{.threshold = Decimal(0), .reductionRate = 0};
        break;
    }
}

// Drops the content without asking; a caller that wants a confirmation checks sectionHasData
// first. Row pointers obtained from findRow for this list dangle afterwards.
void removePart(CustomTaxProfile& profile, OptionalPart part) {
    switch (part) {
    case OptionalPart::regionalBrackets:
        profile.regionalBrackets.reset();
        break;
    case OptionalPart::socialContributions:
        profile.socialContributions.reset();
        break;
    case OptionalPart::investmentRules:
        profile.investmentRules.reset();
        break;
    case OptionalPart::deductions:
        profile.deductions.reset();
        break;
    case OptionalPart::credits:
        profile.credits.reset();
        break;
    case OptionalPart::allowancePhaseout:
        profile.allowancePhaseout.reset();
        break;
    }
}

// Thresholds {0, 50000} become {0, 50000, 0}, while {10000} becomes {0, 10000}. In an empty list
// both positions are the same. The insert can move rows in memory, so hold on to ids across this
// call, not to row pointers or references.
Uuid addBracket(std::vector<TaxBracketRow>& brackets) {
    const TaxBracketRow bracket = newBracket();
    const bool startsAtZero = std::any_of(brackets.begin(), brackets.end(),
                                          [](const auto& row) { return row.threshold.isZero(); });
    brackets.insert(startsAtZero ? brackets.end() : brackets.begin(), bracket);
    return bracket.id;
}

// Follows the placement rule of addBracket, after creating the regional list if there was none.
Uuid addRegionalBracket(CustomTaxProfile& profile) {
    return addBracket(present(profile.regionalBrackets));
}

Uuid addSocialContribution(CustomTaxProfile& profile, const CustomTaxHints& hints) {
    SocialContributionRule rule;
    rule.id = Uuid::random();
    rule.label = hints.contributionName();
    // The list gets a copy, which leaves the local rule's id readable for the return.
    present(profile.socialContributions).push_back(rule);
    return rule.id;
}

// Takes the first free category in menu order: with qualifiedDividend and capitalGains in use, the
// new rule gets ordinaryDividend. The profile is left untouched when the result is nullopt, so
// callers must check it before looking for a row.
std::optional<Uuid> addInvestmentRule(CustomTaxProfile& profile, const CustomTaxHints& hints) {
    const IncomeTaxCategorySet used = usedCategories(profile);
    for (const IncomeTaxCategory category : investmentCategories()) {
        if (used.contains(category)) {
            continue;
        }
        InvestmentTaxRule rule;
        rule.id = Uuid::random();
        rule.label = hints.investmentRuleName();
        rule.category = category;
        present(profile.investmentRules).push_back(rule);
        return rule.id;
    }
    return std::nullopt;
}

// Takes the list rather than a profile, so any owner of an optional deduction list can use it. The
// label starts empty, as no hints are passed in to name it.
Uuid addDeduction(std::optional<std::vector<Deduction>>& deductions) {
    const Deduction deduction{.id = Uuid::random(), .label = {}, .amount = Decimal(0)};
    present(deductions).push_back(deduction);
    return deduction.id;
}

Uuid addCredit(CustomTaxProfile& profile, const CustomTaxHints& hints) {
    TaxCredit credit;
    credit.id = Uuid::random();
    credit.label = hints.creditName();
    present(profile.credits).push_back(credit);
    return credit.id;
}

// Unlike addBracket it never looks at the thresholds present: {11000} becomes {11000, 0}, with the
// new row last.
Uuid appendBracket(std::optional<std::vector<TaxBracketRow>>& brackets) {
    const TaxBracketRow bracket = newBracket();
    present(brackets).push_back(bracket);
    return bracket.id;
}

// The order matters beyond the menu, since addInvestmentRule picks the first free entry. The array
// is static, so the returned reference stays valid after the call. Its size is part of the type,
// here and in the header, and both must change with the list.
const std::array<IncomeTaxCategory, 6>& investmentCategories() {
    static const std::array<IncomeTaxCategory, 6> kCategories = {
        IncomeTaxCategory::qualifiedDividend,
        IncomeTaxCategory::ordinaryDividend,
        IncomeTaxCategory::capitalGains,
        IncomeTaxCategory::interest,
        IncomeTaxCategory::rental,
        IncomeTaxCategory::royalty};
    return kCategories;
}

// Covers more than the menu's six because offeredCategories can list a stored category from
// outside it. The empty text is reached only by a value that has no case above.
std::string categoryText(IncomeTaxCategory category) {
    switch (category) {
    case IncomeTaxCategory::qualifiedDividend:
        return "Qualified Dividends";
    case IncomeTaxCategory::ordinaryDividend:
        return "Dividends";
    case IncomeTaxCategory::capitalGains:
        return "Capital Gains";
    case IncomeTaxCategory::interest:
        return "Interest";
    case IncomeTaxCategory::rental:
        return "Rental Income";
    case IncomeTaxCategory::royalty:
        return "Royalties";
    // A stored rule may hold another category; the menu still names it.
    case IncomeTaxCategory::ordinary: return "Ordinary Income";
    case IncomeTaxCategory::salary: return "Salary";
    case IncomeTaxCategory::commission: return "Commission";
    case IncomeTaxCategory::bonus: return "Bonus";
    case IncomeTaxCategory::tip: return "Tips";
    case IncomeTaxCategory::alimony: return "Alimony";
    case IncomeTaxCategory::pension: return "Pension";
    case IncomeTaxCategory::socialSecurity: return "Social Security";
    case IncomeTaxCategory::section199a: return "Section 199A";
    case IncomeTaxCategory::returnOfCapital: return "Return of Capital";
    case IncomeTaxCategory::cashBack: return "Cash Back";
    case IncomeTaxCategory::retirementDistribution: return "Retirement Distributions";
    }
    return {};
}

// An absent list gives an empty set. The set includes the category of the very rule whose menu is
// being built, which offeredCategories allows for.
IncomeTaxCategorySet usedCategories(const CustomTaxProfile& profile) {
    IncomeTaxCategorySet used;
    if (profile.investmentRules) {
        for (const InvestmentTaxRule& rule : *profile.investmentRules) {
            used = used.united({rule.category});
        }
    }
    return used;
}

bool canAddInvestmentRule(const CustomTaxProfile& profile) {
    return usedCategories(profile).size() < investmentCategories().size();
}

// With own capitalGains and used {capitalGains, interest}, the result is the menu without
// interest, five entries. With own salary, salary comes first and the free menu categories follow.
std::vector<IncomeTaxCategory> offeredCategories(IncomeTaxCategory own, IncomeTaxCategorySet used) {
    std::vector<IncomeTaxCategory> offered;
    // A stored rule may hold a category the menu does not offer; it keeps it, listed first.
    const auto& menu = investmentCategories();
    if (std::find(menu.begin(), menu.end(), own) == menu.end()) {
        offered.push_back(own);
    }
    for (const IncomeTaxCategory category : menu) {
        // The test against own keeps the rule's current choice in its menu; the used set normally
        // contains it, so the second test alone would drop it.
        if (category == own || !used.contains(category)) {
            offered.push_back(category);
        }
    }
    return offered;
}

} // namespace tallyfern::custom_tax_form
