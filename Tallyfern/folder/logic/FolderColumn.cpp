/*
 * Translates the display modes, columns and emphases into stored codes and on-screen words, and
 * the codes of modes and columns back into values. The reverse lookups compare against code()
 * itself, so each spelling is written once and both directions agree. The texts returned are
 * literals, so the views stay valid for the whole run. Changing a code makes settings already
 * saved under the old one unreadable, whereas titles and labels can change freely.
 */
#include "Tallyfern/folder/logic/FolderColumn.h"

#include <algorithm>

namespace tallyfern {

std::string_view code(FolderDisplayMode mode) {
    switch (mode) {
    case FolderDisplayMode::automatic:
        return "auto";
    case FolderDisplayMode::card:
        return "card";
    case FolderDisplayMode::table:
        return "table";
    }
    // Reached only by a value outside the enum, since the switch covers each case without a
    // default; a compiler can then warn when a new mode is left out.
    return "auto";
}

// The match is exact, including case: "card" gives the card mode, "Card" gives nothing.
std::optional<FolderDisplayMode> folderDisplayModeFromCode(std::string_view text) {
    for (const FolderDisplayMode mode : kAllFolderDisplayModes) {
        if (code(mode) == text) {
            return mode;
        }
    }
    return std::nullopt;
}

// Lists the columns in the enum's order. A new column must be added here as well as to the enum
// and the count, or folderColumnFromCode can't find it. With the count raised but the entry
// forgotten, the last slot would silently be zero, which is tags.
const std::array<FolderColumn, kFolderColumnCount>& allFolderColumns() {
    static const std::array<FolderColumn, kFolderColumnCount> columns{
        FolderColumn::tags,       FolderColumn::name,       FolderColumn::value,
        FolderColumn::payment,    FolderColumn::symbol,     FolderColumn::shares,
        FolderColumn::nav,        FolderColumn::navPremium, FolderColumn::price,
        FolderColumn::change,     FolderColumn::yield,      FolderColumn::allocation,
        FolderColumn::avgCost,    FolderColumn::costBasis,  FolderColumn::gainLoss,
        FolderColumn::gainLossPct};
    return columns;
}

std::string_view code(FolderColumn column) {
    switch (column) {
    case FolderColumn::tags:
        return "tags";
    case FolderColumn::name:
        return "name";
    case FolderColumn::value:
        return "value";
    case FolderColumn::payment:
        return "payment";
    case FolderColumn::symbol:
        return "symbol";
    case FolderColumn::shares:
        return "shares";
    case FolderColumn::nav:
        return "nav";
    case FolderColumn::navPremium:
        return "navPremium";
    case FolderColumn::price:
        return "price";
    case FolderColumn::change:
        return "change";
    case FolderColumn::yield:
        return "yield";
    case FolderColumn::allocation:
        return "allocation";
    case FolderColumn::avgCost:
        return "avgCost";
    case FolderColumn::costBasis:
        return "costBasis";
    case FolderColumn::gainLoss:
        return "gainLoss";
    case FolderColumn::gainLossPct:
        return "gainLossPct";
    }
    return "name";
}

// An unknown name gives nothing and not a default, which lets the reader of saved settings reject
// the text.
std::optional<FolderColumn> folderColumnFromCode(std::string_view text) {
    for (const FolderColumn column : allFolderColumns()) {
        if (code(column) == text) {
            return column;
        }
    }
    return std::nullopt;
}

// Has a default branch, unlike the other switches here, so a new column is on unless it is added
// to this list, and the compiler won't point it out.
bool isOffByDefault(FolderColumn column) {
    switch (column) {
    case FolderColumn::nav:
    case FolderColumn::navPremium:
    case FolderColumn::allocation:
    case FolderColumn::avgCost:
    case FolderColumn::costBasis:
    case FolderColumn::gainLoss:
    case FolderColumn::gainLossPct:
        return true;
    default:
        return false;
    }
}

std::string_view title(FolderColumn column, const std::vector<FolderColumn>& columns) {
    // The presence of symbol anywhere in the list marks an investment set. With {symbol, name,
    // value} the value column reads "Market Value"; with {name, value, payment} it reads "Value".
    const bool investment =
        std::find(columns.begin(), columns.end(), FolderColumn::symbol) != columns.end();
    switch (column) {
    case FolderColumn::tags:
        return "Tags";
    case FolderColumn::name:
        return "Name";
    case FolderColumn::value:
        return investment ? "Market Value" : "Value";
    case FolderColumn::payment:
        return investment ? "Dividends" : "Payment";
    case FolderColumn::symbol:
        return "Symbol";
    case FolderColumn::shares:
        return "Shares";
    case FolderColumn::nav:
        return "NAV";
    case FolderColumn::navPremium:
        return "NAV Premium";
    case FolderColumn::price:
        return "Price";
    case FolderColumn::change:
        return "Change";
    case FolderColumn::yield:
        return "Yield";
    case FolderColumn::allocation:
        return "Allocation %";
    case FolderColumn::avgCost:
        return "Avg Cost";
    case FolderColumn::costBasis:
        return "Cost Basis";
    case FolderColumn::gainLoss:
        return "Gain/Loss";
    case FolderColumn::gainLossPct:
        return "Gain/Loss %";
    }
    return "";
}

std::string_view code(ColumnEmphasis emphasis) {
    switch (emphasis) {
    case ColumnEmphasis::off:
        return "off";
    case ColumnEmphasis::normal:
        return "normal";
    case ColumnEmphasis::muted:
        return "muted";
    }
    return "normal";
}

// These are display words; the lower-case codes above are kept separate so that rewording a label
// doesn't alter a code.
std::string_view label(ColumnEmphasis emphasis) {
    switch (emphasis) {
    case ColumnEmphasis::off:
        return "Off";
    case ColumnEmphasis::normal:
        return "Normal";
    case ColumnEmphasis::muted:
        return "Muted";
    }
    return "Normal";
}

} // namespace tallyfern
