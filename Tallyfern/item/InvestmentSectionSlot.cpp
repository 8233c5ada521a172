/*
 * Keeps one maker of investment sections for the whole process and falls back to a widget with
 * just the section's title when there is none or it returns null. Installing a maker affects
 * sections made afterwards; those already on screen are not replaced.
 */
#include "Tallyfern/item/InvestmentSectionSlot.h"

#include "Tallyfern/item/DetailStyle.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace tallyfern::ui {

namespace {

// A static inside the function is built on first use, so a maker can be installed without
// depending on the order in which static objects start up.
InvestmentSectionMaker& installedMaker() {
    static InvestmentSectionMaker maker;
    return maker;
}

QString sectionTitle(InvestmentSection section) {
    switch (section) {
    case InvestmentSection::holdingsSummary:
    case InvestmentSection::simpleHoldings:
        return QStringLiteral("Holdings");
    case InvestmentSection::taxRule:
        return QStringLiteral("Tax Classification");
    case InvestmentSection::shareTransactions:
        return QStringLiteral("Shares");
    }
    return QString();
}

} // namespace

void setInvestmentSectionMaker(InvestmentSectionMaker maker) {
    installedMaker() = std::move(maker);
}

QWidget* makeInvestmentSection(InvestmentSection section, const Item& item,
                               ItemDetailServices& services,
                               std::function<void()> onConvertedToDiscrete, QWidget* parent) {
    // An empty std::function tests false; calling it would throw.
    if (const auto& maker = installedMaker()) {
        if (QWidget* built =
                maker(section, item, services, std::move(onConvertedToDiscrete), parent))
            return built;
    }
    auto* placeholder = new QWidget(parent);
    placeholder->setObjectName(QStringLiteral("investmentSectionPlaceholder"));
    auto* layout = new QVBoxLayout(placeholder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(headline(sectionTitle(section), placeholder));
    return placeholder;
}

} // namespace tallyfern::ui
