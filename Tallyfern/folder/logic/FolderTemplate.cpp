/*
 * Links folders to a fixed set of templates and supplies the texts, symbol, colour and item type
 * that belong to each. A template is found either from a folder's name, by comparing normalised
 * keys with names and aliases, or from an item subtype, through its item type. defaultFolderId
 * joins the two routes: it finds the template for a subtype, then looks for the first folder whose
 * name leads to the same template. The names and aliases are therefore matching data as well as
 * text, and changing one changes which folders are recognised.
 */
#include "Tallyfern/folder/logic/FolderTemplate.h"

#include "Model/Records/UnicodeText.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>

namespace tallyfern {
namespace {

// Trimmed, lower-cased and composed, so that canonically equivalent names compare equal.
std::string matchKey(std::string_view text) {
    // Trimming and lower-casing turn " Savings " into "savings". If ICU fails below, this text
    // serves as the key, so plain ASCII names still match.
    const std::string lowered = unicode_text::lowercased(unicode_text::trimmingSpacesAndTabs(text));
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status) || nfc == nullptr) {
        return lowered;
    }
    // Composition makes an "e" followed by a combining accent the same bytes as the single
    // accented letter, so both ways of typing a name match.
    const icu::UnicodeString composed =
        nfc->normalize(icu::UnicodeString::fromUTF8(lowered), status);
    if (U_FAILURE(status)) {
        return lowered;
    }
    std::string result;
    composed.toUTF8String(result);
    return result;
}

} // namespace

// Compares whole keys, not parts of them: "bills" leads to expenses, but "My Bills" leads to
// nothing.
std::optional<FolderTemplate> folderTemplate(std::string_view folderName) {
    const std::string key = matchKey(folderName);
    // A name made only of spaces and tabs has an empty key and gets no template.
    if (key.empty()) {
        return std::nullopt;
    }
    // Names of all templates are tried before any alias, so an alias of an earlier template can't
    // win over the proper name of a later one.
    for (const FolderTemplate candidate : kAllFolderTemplates) {
        if (matchKey(name(candidate)) == key) {
            return candidate;
        }
    }
    for (const FolderTemplate candidate : kAllFolderTemplates) {
        for (const std::string_view alias : aliases(candidate)) {
            if (matchKey(alias) == key) {
                return candidate;
            }
        }
    }
    return std::nullopt;
}

// Liabilities go to accounts and transfers to investments. The debt template is never returned
// here; it is reached only through a folder's name.
FolderTemplate folderTemplate(ItemSubtype subtype) {
    switch (itemType(subtype)) {
    case ItemType::income:
        return FolderTemplate::income;
    case ItemType::expense:
        return FolderTemplate::expenses;
    case ItemType::balance:
    case ItemType::liability:
        return FolderTemplate::accounts;
    case ItemType::investment:
    case ItemType::transfer:
        return FolderTemplate::investments;
    case ItemType::asset:
        return FolderTemplate::assets;
    }
    return FolderTemplate::accounts;
}

// folderTemplate compares folder names with these strings, so rewording one also changes which
// folders match.
std::string_view name(FolderTemplate folderTemplate) {
    switch (folderTemplate) {
    case FolderTemplate::income:
        return "Income";
    case FolderTemplate::expenses:
        return "Expenses";
    case FolderTemplate::accounts:
        return "Accounts";
    case FolderTemplate::investments:
        return "Investments";
    case FolderTemplate::debt:
        return "Debt";
    case FolderTemplate::assets:
        return "Assets";
    }
    return "";
}

const std::vector<std::string_view>& aliases(FolderTemplate folderTemplate) {
    // The rows are indexed by the enum's numeric value, so they must stand in the order of its
    // members, and a new template needs its own row. The table is static, which keeps the returned
    // reference valid after the call.
    static const std::array<std::vector<std::string_view>, 6> table{{
        {"Earnings"},
        {"Spending", "Bills"},
        {"Banking", "Bank Accounts", "Savings", "Bank"},
        {"Portfolio", "Brokerage", "Stocks"},
        {"Liabilities", "Loans"},
        {"Property"},
    }};
    return table[static_cast<std::size_t>(folderTemplate)];
}

SymbolSetting symbol(FolderTemplate folderTemplate) {
    switch (folderTemplate) {
    case FolderTemplate::income:
        return SymbolSetting::arrowDownCircle;
    case FolderTemplate::expenses:
        return SymbolSetting::arrowUpCircle;
    case FolderTemplate::accounts:
        return SymbolSetting::building;
    case FolderTemplate::investments:
        return SymbolSetting::chart;
    case FolderTemplate::debt:
        return SymbolSetting::creditcard;
    case FolderTemplate::assets:
        return SymbolSetting::house;
    }
    // Serves a value that no case lists; color and itemType end with a fallback in the same way.
    return SymbolSetting::folder;
}

ColorSetting color(FolderTemplate folderTemplate) {
    switch (folderTemplate) {
    case FolderTemplate::income:
        return ColorSetting::blue;
    case FolderTemplate::expenses:
        return ColorSetting::orange;
    case FolderTemplate::accounts:
        return ColorSetting::teal;
    case FolderTemplate::investments:
        return ColorSetting::green;
    case FolderTemplate::debt:
        return ColorSetting::red;
    case FolderTemplate::assets:
        return ColorSetting::indigo;
    }
    return ColorSetting::primary;
}

// Not the reverse of the subtype lookup above: debt gives liability here, while a liability
// subtype leads to the accounts template.
ItemType itemType(FolderTemplate folderTemplate) {
    switch (folderTemplate) {
    case FolderTemplate::income:
        return ItemType::income;
    case FolderTemplate::expenses:
        return ItemType::expense;
    case FolderTemplate::accounts:
        return ItemType::balance;
    case FolderTemplate::investments:
        return ItemType::investment;
    case FolderTemplate::debt:
        return ItemType::liability;
    case FolderTemplate::assets:
        return ItemType::asset;
    }
    return ItemType::balance;
}

EmptyFolderTexts emptyTexts(std::optional<FolderTemplate> folderTemplate) {
    if (!folderTemplate) {
        return {"Empty Folder",
                "Add items to start building out this part of your financial picture.", "Add Item",
                "tray"};
    }
    // Taken once for all cases, after the check above has made sure that there is a template to
    // read.
    const std::string systemSymbol(sf(symbol(*folderTemplate)));
    switch (*folderTemplate) {
    case FolderTemplate::income:
        return {"No Income Yet",
                "Add your salary, freelance income, or other earnings to start projecting your "
                "cash flow.",
                "Add Income", systemSymbol};
    case FolderTemplate::expenses:
        return {"No Expenses Yet",
                "Add your recurring bills and expenses to see where your money goes.",
                "Add Expense", systemSymbol};
    case FolderTemplate::accounts:
        return {"No Accounts Yet",
                "Add your checking, savings, or other accounts to track your balances.",
                "Add Account", systemSymbol};
    case FolderTemplate::investments:
        return {"No Investments Yet",
                "Add stocks, ETFs, or crypto to track your portfolio and dividends.",
                "Add Investment", systemSymbol};
    case FolderTemplate::debt:
        return {"No Debt Yet", "Add credit cards, loans, or mortgages to track what you owe.",
                "Add Debt", systemSymbol};
    case FolderTemplate::assets:
        return {"No Assets Yet",
                "Add property, vehicles, or other valued assets to track your net worth.",
                "Add Asset", systemSymbol};
    }
    // Reuses the general texts. The call goes only one level deep, since an empty argument returns
    // at the top.
    return emptyTexts(std::nullopt);
}

// For a subtype of type liability the wanted template is accounts. Given "Debt" with sort order 1
// and "Bank" with sort order 2, the result is the id of "Bank", because "Debt" leads to another
// template.
std::optional<std::string> defaultFolderId(ItemSubtype subtype,
                                           const std::vector<Folder>& folders) {
    const FolderTemplate wanted = folderTemplate(subtype);
    // Sorting pointers leaves the caller's list in its own order and avoids copying folders.
    std::vector<const Folder*> ordered;
    for (const Folder& folder : folders) {
        ordered.push_back(&folder);
    }
    // A stable sort keeps folders with equal sort order as they were in the list, so the choice
    // between them is predictable.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const Folder* a, const Folder* b) { return a->sortOrder < b->sortOrder; });
    for (const Folder* folder : ordered) {
        // A folder whose name matches no template yields an empty optional, which never equals the
        // wanted one, so it is passed over.
        if (folderTemplate(folder->name) == wanted) {
            return folder->folderId;
        }
    }
    return std::nullopt;
}

} // namespace tallyfern
