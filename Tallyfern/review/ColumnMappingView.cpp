#include "Tallyfern/review/ColumnMappingView.h"

#include "Tallyfern/components/ComponentStyle.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace tallyfern::ui {

namespace {

using Field = StatementStagingMapping::Field;

QString fieldLabel(Field field) {
    QString label = qs(StatementStagingMapping::title(field));
    if (!StatementStagingMapping::isRequired(field)) {
        label += QStringLiteral(" (optional)");
    }
    return label;
}

} // namespace

ColumnMappingView::ColumnMappingView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("columnMapping"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 20);
    layout->setSpacing(12);
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    layout->addWidget(m_heading);
    m_message = new QLabel(this);
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(secondaryTextStyle());
    layout->addWidget(m_message);

    auto* form = new QFormLayout;
    form->setVerticalSpacing(8);
    for (const Field field : StatementStagingMapping::kFields) {
        auto* picker = new QComboBox(this);
        picker->setObjectName(QStringLiteral("column") + qs(StatementStagingMapping::title(field)));
        picker->setMinimumWidth(260);
        picker->setMaximumWidth(360);
        connect(picker, &QComboBox::activated, this, [this, field, picker](int index) {
            if (m_syncing) {
                return;
            }
            const QVariant column = picker->itemData(index);
            choose(field, column.isValid() ? std::optional<std::size_t>(column.toULongLong())
                                           : std::nullopt);
        });
        m_pickers[field] = picker;
        form->addRow(fieldLabel(field), picker);
    }
    layout->addLayout(form);

    m_preview = new QTableWidget(this);
    m_preview->setObjectName(QStringLiteral("mappingPreview"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->verticalHeader()->hide();
    // Column names are read from their start: a long one is cut at its end, never on both sides.
    m_preview->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_preview->horizontalHeader()->setTextElideMode(Qt::ElideRight);
    m_preview->horizontalHeader()->setStretchLastSection(true);
    // One line per row, so that the rows read as the file's lines do.
    m_preview->setWordWrap(false);
    layout->addWidget(m_preview, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_skip = new QPushButton(QStringLiteral("Skip File"), this);
    m_skip->setObjectName(QStringLiteral("skipFile"));
    connect(m_skip, &QPushButton::clicked, this, &ColumnMappingView::skipped);
    buttons->addWidget(m_skip);
    m_use = new QPushButton(QStringLiteral("Use Columns"), this);
    m_use->setObjectName(QStringLiteral("useColumns"));
    m_use->setDefault(true);
    connect(m_use, &QPushButton::clicked, this, [this] {
        if (m_mapping && m_mapping->isComplete()) {
            emit mapped(m_mapping->layout());
        }
    });
    buttons->addWidget(m_use);
    layout->addLayout(buttons);
}

void ColumnMappingView::showFile(const FileParseResult& result, int remaining) {
    m_mapping.emplace(result);
    m_heading->setText(QStringLiteral("Choose the Columns of ") + qs(result.fileName));
    QString message =
        QStringLiteral("The columns of this file were not recognized. Choose the column that "
                       "holds each of the date, the description and the amount. ");
    if (const auto namesLine = m_mapping->namesLine()) {
        message += QStringLiteral("The columns are named by line %1, under the summary at the "
                                  "top of the file.")
                       .arg(*namesLine);
    } else {
        message += QStringLiteral("The first line is read as a transaction if it holds a date "
                                  "and an amount in them, and taken as the column names if not.");
    }
    if (const auto refusal = m_mapping->refusal()) {
        message = qs(*refusal) + QStringLiteral(" Skip it to go on.");
    }
    if (remaining > 0) {
        message += remaining == 1 ? QStringLiteral(" One more file follows.")
                                  : QStringLiteral(" %1 more files follow.").arg(remaining);
    }
    m_message->setText(message);

    const auto& titles = m_mapping->columnTitles();
    for (auto& [field, picker] : m_pickers) {
        picker->clear();
        picker->addItem(StatementStagingMapping::isRequired(field) ? QStringLiteral("Choose…")
                                                                   : QStringLiteral("None"));
        for (std::size_t column = 0; column < titles.size(); ++column) {
            picker->addItem(qs(titles[column]), QVariant::fromValue<qulonglong>(column));
        }
        picker->setEnabled(m_mapping->canBeMapped());
    }
    const auto& samples = m_mapping->sampleRows();
    m_preview->clear();
    m_preview->setColumnCount(static_cast<int>(titles.size()));
    m_preview->setRowCount(static_cast<int>(samples.size()));
    QStringList headers;
    for (const auto& title : titles) {
        headers << qs(title);
    }
    m_preview->setHorizontalHeaderLabels(headers);
    for (std::size_t row = 0; row < samples.size(); ++row) {
        for (std::size_t column = 0; column < samples[row].size(); ++column) {
            m_preview->setItem(static_cast<int>(row), static_cast<int>(column),
                               new QTableWidgetItem(qs(samples[row][column])));
        }
    }
    // Each column as wide as what it shows, so a description reads whole, up to a bound that
    // keeps a long one from pushing the others out of sight.
    m_preview->resizeColumnsToContents();
    constexpr int kGap = 12;
    constexpr int kWidestColumn = 320;
    for (int column = 0; column < m_preview->columnCount(); ++column) {
        m_preview->setColumnWidth(column,
                                  std::min(m_preview->columnWidth(column) + kGap, kWidestColumn));
    }
    syncPickers();
}

void ColumnMappingView::choose(Field field, std::optional<std::size_t> column) {
    if (!m_mapping) {
        return;
    }
    m_mapping->setColumn(field, column);
    syncPickers();
}

void ColumnMappingView::syncPickers() {
    m_syncing = true;
    for (auto& [field, picker] : m_pickers) {
        const auto column = m_mapping ? m_mapping->column(field) : std::nullopt;
        picker->setCurrentIndex(column ? static_cast<int>(*column) + 1 : 0);
    }
    m_syncing = false;
    m_use->setEnabled(m_mapping && m_mapping->isComplete());
}

} // namespace tallyfern::ui
