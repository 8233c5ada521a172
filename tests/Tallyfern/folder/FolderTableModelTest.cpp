// The folder table's model changes row by row: a new view of the same columns and sections
// removes, inserts and marks changed only the rows that differ, neighbouring rows that come or go
// together in one signal, and resets only for another frame or order.

#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/folder/FolderTableModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace tallyfern;
using tallyfern::ui::FolderTableModel;

namespace {

TableCell cell(const std::string& text) {
    TableCell made;
    made.text = text;
    return made;
}

TableColumnView column(FolderColumn kind, const std::string& heading) {
    TableColumnView made;
    made.column = kind;
    made.heading = heading;
    return made;
}

// The id also serves as the text of column 0, and the value goes to column 1, where the checks
// read it back. With the default value, two calls for the same id build equal rows, so a row
// differs between views only when another value is passed.
TableRowView row(const std::string& id, const std::string& value = "$1.00") {
    return {id, {cell(id), cell(value)}, false};
}

// Two sections: one without a header (rows at the top level), one with a header (rows nested).
FolderTableView view(std::vector<TableRowView> loose, std::vector<TableRowView> grouped,
                     const std::string& groupTotal = "$2.00") {
    // Columns, section ids and the title are the same in each view built here, so two views differ
    // just in their rows and in the group's total.
    FolderTableView result;
    result.columns = {column(FolderColumn::name, "Name"), column(FolderColumn::value, "Value")};
    TableSectionView first;
    first.id = "loose";
    first.rows = std::move(loose);
    TableSectionView second;
    second.id = "group";
    second.hasHeader = true;
    second.title = "Group";
    second.valueText = groupTotal;
    second.rows = std::move(grouped);
    result.sections = {first, second};
    return result;
}

} // namespace

class FolderTableModelTest : public QObject {
    Q_OBJECT

private slots:
    void changesAreReportedRowByRow_data() {
        QTest::addColumn<QStringList>("loose");
        QTest::addColumn<QStringList>("grouped");
        // Holds the id of the row that gets $9.00. An empty text matches none of the ids, so all
        // rows keep $1.00.
        QTest::addColumn<QString>("revalued");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("inserted");
        // Counts dataChanged signals, whereas "removed" and "inserted" count rows, however many
        // signals report them.
        QTest::addColumn<int>("changed");
        // Row signals: removals and insertions.
        QTest::addColumn<int>("rowSignals");
        QTest::addColumn<bool>("reset");
        // Before: a, b, c loose; x, y grouped; every value $1.00.
        QTest::newRow("one value changed") << QStringList{"a", "b", "c"} << QStringList{"x", "y"}
                                           << "b" << 0 << 0 << 1 << 0 << false;
        // Row b leaves the first section and w comes between x and y: one row removed, one
        // inserted, two signals.
        QTest::newRow("a loose row left, a grouped row came")
            << QStringList{"a", "c"} << QStringList{"x", "w", "y"} << "" << 1 << 1 << 0 << 2
            << false;
        // Three rows go under one parent and two under another. A removal signal names a single
        // parent, so five rows need two signals.
        QTest::newRow("both sections emptied, each at once")
            << QStringList{} << QStringList{} << "" << 5 << 0 << 0 << 2 << false;
        // n1 to n3 form one run between a and b, and z is appended to the group: four rows in two
        // signals.
        QTest::newRow("a run of rows came at once")
            << QStringList{"a", "n1", "n2", "n3", "b", "c"} << QStringList{"x", "y", "z"} << "" << 0
            << 4 << 0 << 2 << false;
        QTest::newRow("rows in another order")
            << QStringList{"b", "a", "c"} << QStringList{"x", "y"} << "" << 0 << 0 << 0 << 0
            << true;
    }
    void changesAreReportedRowByRow() {
        QFETCH(QStringList, loose);
        QFETCH(QStringList, grouped);
        QFETCH(QString, revalued);
        QFETCH(int, removed);
        QFETCH(int, inserted);
        QFETCH(int, changed);
        QFETCH(int, rowSignals);
        QFETCH(bool, reset);
        FolderTableModel model;
        // Attached while the model is still empty, so it checks the first fill as well as the
        // update, and reports a broken model rule as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setView(view({row("a"), row("b"), row("c")}, {row("x"), row("y")}));
        const auto rows = [&](const QStringList& ids) {
            std::vector<TableRowView> made;
            for (const QString& id : ids)
                made.push_back(row(id.toStdString(), id == revalued ? "$9.00" : "$1.00"));
            return made;
        };
        const FolderTableView next = view(rows(loose), rows(grouped));

        // The spies start after the first setView(), so the signals of the initial fill are not
        // counted.
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        model.setView(next);

        QCOMPARE(resets.count() > 0, reset);
        // The row signals carry parent, first and last, both ends included: first 1 and last 3
        // make 3 - 1 + 1 = 3 rows.
        const auto rowsIn = [](const QSignalSpy& spy) {
            int count = 0;
            for (const QList<QVariant>& signal : spy) {
                count += signal.at(2).toInt() - signal.at(1).toInt() + 1;
            }
            return count;
        };
        // A reset replaces the row signals, so there is nothing to count in that case. The
        // contents below are compared either way.
        if (!reset) {
            QCOMPARE(rowsIn(removals), removed);
            QCOMPARE(rowsIn(insertions), inserted);
            QCOMPARE(changes.count(), changed);
            QCOMPARE(removals.count() + insertions.count(), rowSignals);
        }
        QCOMPARE(model.view(), next);
        for (const QString& id : loose + grouped)
            QCOMPARE(model.indexOfItem(id.toStdString(), 1).data().toString(),
                     id == revalued ? QStringLiteral("$9.00") : QStringLiteral("$1.00"));
    }

    void aGroupTotalChangesOnlyItsHeaderRow() {
        FolderTableModel model;
        model.setView(view({row("a")}, {row("x")}));
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setView(view({row("a")}, {row("x")}, "$5.00"));
        QCOMPARE(changes.count(), 1);
        // The first argument of dataChanged is the top left index. Reading the new total through
        // it shows that the signal points at the header row and not at a row inside the group.
        const QModelIndex header = changes.front().at(0).value<QModelIndex>();
        QCOMPARE(header.data(FolderTableModel::ValueRole).toString(), QStringLiteral("$5.00"));
    }
};

TALLYFERN_WIDGET_TEST(FolderTableModelTest)
#include "FolderTableModelTest.moc"
