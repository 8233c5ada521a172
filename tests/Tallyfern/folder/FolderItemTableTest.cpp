// The folder table's rows take their heights from the font alone, while a column fitted to its
// contents (a double click on a heading's divider) still measures the texts it shows.

#include "Tallyfern/WidgetTestHarness.h"
#include "Tallyfern/folder/FolderItemTable.h"

#include <QHeaderView>
#include <QStyle>
#include <QTest>

using namespace tallyfern;
using tallyfern::ui::FolderItemTable;
using tallyfern::ui::FolderTableModel;

namespace {

TableCell cell(const std::string& text, const std::string& detail = "") {
    TableCell made;
    made.text = text;
    made.detail = detail;
    return made;
}

// Columns the user resizes, so that a double click on a divider fits them.
TableColumnView column(FolderColumn kind, const std::string& heading, bool trailing) {
    TableColumnView made;
    made.column = kind;
    made.heading = heading;
    // A test sets a column to 60 by hand, which lies inside this range of 40 to 600, so the fit
    // starts from a width that the column may really have.
    made.minWidth = 40;
    made.idealWidth = 60;
    made.maxWidth = 600;
    made.trailing = trailing;
    return made;
}

// Both long texts stand in a row below a section header, so a fit that measured top-level rows
// alone would miss them.
const std::string kLongName = "A rather long name for an expense that pays the rent";
const std::string kLongAmount = "$1,234,567,890.25";

// A section without a header (a one-line and a two-line row) and a section with one.
FolderTableView view() {
    FolderTableView result;
    result.columns = {column(FolderColumn::name, "Name", false),
                      column(FolderColumn::payment, "Monthly", true)};
    TableSectionView loose;
    loose.id = "loose";
    // The last value of a cell row is its detail: "Car" over "Vehicle" makes the two-line row, and
    // a cell built without a detail keeps its row at one line.
    loose.rows = {{"short", {cell("Rent"), cell("$1.00")}, false},
                  {"detailed", {cell("Car", "Vehicle"), cell("$2.00", "monthly")}, false}};
    TableSectionView group;
    group.id = "group";
    group.hasHeader = true;
    group.title = "Home";
    group.rows = {{"long", {cell(kLongName), cell(kLongAmount)}, false}};
    result.sections = {loose, group};
    return result;
}

} // namespace

// Each test shows a table of its own, because row rectangles and heading positions are read from
// the laid-out widget.
class FolderItemTableTest : public QObject {
    Q_OBJECT

private slots:
    void rowHeightsComeFromTheFont() {
        FolderItemTable table;
        table.resize(500, 400);
        table.setTableView(view());
        table.show();
        const FolderTableModel& model = table.tableModel();
        const int line = table.fontMetrics().height();
        // One line of text plus 8 pixels: with a font 16 high this is 24, and 2 * 16 + 8 = 40 for
        // the row with details.
        QCOMPARE(table.visualRect(model.indexOfItem("short")).height(), line + 8);
        QCOMPARE(table.visualRect(model.indexOfItem("detailed")).height(), 2 * line + 8);
        QCOMPARE(table.visualRect(model.indexOfItem("long")).height(), line + 8);
        const QModelIndex header = model.indexOfItem("long").parent();
        // A header row is never expected to count its line as less than 18: a font 16 high gives
        // 18 + 24 = 42, one 20 high gives 44.
        QCOMPARE(table.visualRect(header).height(), std::max(line, 18) + 24);
    }

    void aFittedColumnIsAsWideAsItsLongestText_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("longest");
        QTest::newRow("names") << 0 << QString::fromStdString(kLongName);
        QTest::newRow("amounts") << 1 << QString::fromStdString(kLongAmount);
    }

    void aFittedColumnIsAsWideAsItsLongestText() {
        QFETCH(int, column);
        QFETCH(QString, longest);
        FolderItemTable table;
        table.resize(900, 400);
        table.setTableView(view());
        table.show();
        QHeaderView* header = table.header();
        header->resizeSection(column, 60);
        // The right edge of the section. A column that starts at 0 and is 60 wide has its divider
        // at 60, and the double click lands at 59, close enough to grab the divider.
        const int divider = header->sectionViewportPosition(column) + header->sectionSize(column);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {},
                           QPoint(divider - 1, header->height() / 2));
        const int margins =
            2 * table.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, &table);
        // The starting width of 60 is narrower than either long text with its margins, so this
        // width can only come from the fit.
        QCOMPARE(header->sectionSize(column),
                 margins + table.fontMetrics().horizontalAdvance(longest));
    }
};

TALLYFERN_WIDGET_TEST(FolderItemTableTest)
#include "FolderItemTableTest.moc"
