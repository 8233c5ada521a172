#include "Tallyfern/WidgetTestHarness.h"

#include "Tallyfern/components/InfoPopover.h"
#include "Tallyfern/components/SheetFrame.h"
#include "Tallyfern/components/SheetTitle.h"
#include "Tallyfern/components/ToolbarChrome.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tallyfern;
using namespace tallyfern::ui;

class ChromeComponentsTest : public QObject {
    Q_OBJECT

private slots:
    // The button toggles: a press while the explanation shows closes it; a click outside closes
    // it too, and the next press opens it again.
    void theInformationButtonTogglesItsPopover() {
        QWidget host;
        auto* info = new InfoPopover(QStringLiteral("Short."), 240, &host);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QVERIFY(!info->isPresented());

        info->click();
        QVERIFY(info->isPresented());
        QVERIFY(info->popup() && info->popup()->isVisible());
        info->click();
        QVERIFY(!info->isPresented());
        QVERIFY(!info->popup()->isVisible());

        info->click();
        QVERIFY(info->popup()->isVisible());
        info->popup()->close(); // as a click outside does
        QVERIFY(!info->isPresented());
        info->click();
        QVERIFY(info->isPresented());
    }

    void aLongExplanationWrapsAtItsWidthAndGrowsInHeight() {
        QWidget host;
        auto* shortInfo = new InfoPopover(QStringLiteral("Short."), 240, &host);
        auto* longInfo = new InfoPopover(QString(QStringLiteral("A reinvested dividend buys more "
                                                                "shares of the same holding. "))
                                             .repeated(6),
                                         240, &host);
        host.show();
        shortInfo->click();
        longInfo->click();
        QCOMPARE(shortInfo->textLabel()->width(), 240);
        QCOMPARE(longInfo->textLabel()->width(), 240);
        QCOMPARE(longInfo->popup()->width(), shortInfo->popup()->width());
        QVERIFY(longInfo->popup()->height() > 3 * shortInfo->popup()->height());
        QCOMPARE(longInfo->textLabel()->textFormat(), Qt::PlainText);
    }

    // Without a trailing control the symbol and title keep the leading edge and the insets.
    void aSheetTitleKeepsItsInsetsWithAndWithoutAnAccessory() {
        for (const bool withAccessory : {true, false}) {
            QWidget sheet;
            auto* layout = new QHBoxLayout(&sheet);
            layout->setContentsMargins(0, 0, 0, 0);
            QToolButton* menu = withAccessory ? new QToolButton : nullptr;
            auto* title =
                new SheetTitle(QStringLiteral("New Expense"), "cart", ColorSetting::orange, menu);
            layout->addWidget(title);
            sheet.resize(500, 60);
            sheet.show();
            QVERIFY(QTest::qWaitForWindowExposed(&sheet));
            QCOMPARE(title->width(), 500);
            QCOMPARE(title->layout()->contentsMargins(), QMargins(20, 12, 20, 2));
            QCOMPARE(title->iconLabel()->x(), 20);
            QVERIFY(title->titleLabel()->x() > title->iconLabel()->geometry().right());
            QVERIFY(title->titleLabel()->x() < 80);
            QVERIFY(!title->iconLabel()->pixmap().isNull());
            if (menu) {
                QCOMPARE(menu->geometry().right(), 500 - 20 - 1);
            }
        }
    }

    // Every sheet's frame: the title row first, following the window title (a sheet that names
    // its step); the confirming button is the default; a destructive button stands apart on the
    // leading side; and the sheet opens as high as its content, never below its minimum.
    void aSheetFrameTitlesButtonsAndFitsItsContent() {
        QWidget window;
        window.resize(900, 700);
        auto* sheet = new SheetFrame(QStringLiteral("Choose a Category"), "plus.circle",
                                     ColorSetting::blue, QSize(300, 120), &window);
        auto* short_ = new QLabel(QStringLiteral("content"), sheet);
        sheet->contentLayout()->addWidget(short_);
        QPushButton* save = sheet->addConfirmButton(QStringLiteral("Save"));
        QPushButton* cancel = sheet->addCancelButton();
        QPushButton* remove = sheet->addDestructiveButton(QStringLiteral("Delete Folder"));
        QVERIFY(save->isDefault());
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        QCOMPARE(sheet->titleRow()->titleLabel()->text(), QStringLiteral("Choose a Category"));
        QVERIFY(sheet->titleRow()->titleLabel()->font().bold());
        sheet->setWindowTitle(QStringLiteral("Stock"));
        QCOMPARE(sheet->titleRow()->titleLabel()->text(), QStringLiteral("Stock"));
        window.show();
        sheet->open();
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QCOMPARE(sheet->height(), 120); // the content is shorter than the minimum
        const auto left = [sheet](QWidget* button) { return button->mapTo(sheet, QPoint()).x(); };
        QVERIFY(left(remove) + remove->width() + 20 < left(cancel));
        QVERIFY(left(remove) + remove->width() + 20 < left(save));
        QVERIFY(!sheet->buttonBox()->buttons().contains(remove));
        // The destructive button reads in red.
        const QImage drawn = remove->grab().toImage();
        int reddish = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            for (int x = 0; x < drawn.width(); ++x) {
                const QColor pixel = drawn.pixelColor(x, y);
                reddish += pixel.red() > pixel.green() + 60 && pixel.red() > pixel.blue() + 60;
            }
        }
        QVERIFY(reddish > 10);

        // Taller content makes a taller sheet, up to its window's height.
        auto* tall = new QLabel(QStringLiteral("line\n").repeated(30), sheet);
        sheet->contentLayout()->addWidget(tall);
        tall->show();
        sheet->fitToContent();
        QVERIFY(sheet->height() > 120);
        QVERIFY(sheet->height() <= window.height());

        QVERIFY(tall->mapTo(sheet, QPoint(0, tall->height())).y() <=
                sheet->buttonBox()->mapTo(sheet, QPoint()).y());

        // Content taller than the window scrolls inside a sheet that stays clear of the window's
        // toolbar and bottom edge, and its scroll bar takes no width from the content.
        auto* scroll = new QScrollArea(sheet);
        scroll->setWidgetResizable(true);
        auto* rows = new QLabel(QStringLiteral("a wide enough row of text\n").repeated(80));
        rows->setMinimumWidth(400);
        scroll->setWidget(rows);
        sheet->contentLayout()->addWidget(scroll);
        scroll->show();
        sheet->fitToContent();
        QTest::qWait(0);
        QCOMPARE(sheet->height(), window.height() - SheetFrame::kWindowTopMargin -
                                      SheetFrame::kWindowBottomMargin);
        QVERIFY(scroll->verticalScrollBar()->isVisible());
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
    }

    void aSelectedAmountTakesTheHighlightedTextColour() {
        QPalette palette;
        palette.setColor(QPalette::HighlightedText, Qt::white);
        const QColor green(52, 199, 89);
        QCOMPARE(valueIncomeOrExpenseColor(green, false, false, palette), green);
        QCOMPARE(valueIncomeOrExpenseColor(green, true, false, palette), QColor(Qt::white));
        QCOMPARE(valueIncomeOrExpenseColor(green, false, true, palette), QColor(Qt::white));

        QLabel caption(QStringLiteral("Market Value"));
        styleValueColumnLabel(caption);
        QCOMPARE(caption.text(), QStringLiteral("market value"));
        QVERIFY(caption.font().pointSizeF() < QLabel().font().pointSizeF());
    }

    // The buttons of a group sit edge to edge inside one shape.
    void aButtonGroupLaysItsButtonsSideBySide() {
        ToolbarButtonGroup group;
        auto* first = new QToolButton;
        auto* second = new QToolButton;
        group.addButton(first);
        group.addButton(second);
        group.show();
        QVERIFY(QTest::qWaitForWindowExposed(&group));
        QCOMPARE(first->parentWidget(), &group);
        QCOMPARE(second->x(), first->geometry().right() + 1);
        QCOMPARE(first->y(), second->y());
        QVERIFY(group.rect().contains(first->geometry().united(second->geometry())));

        // A checked button draws inside the rounded shape: the group's corners, outside the
        // shape, show nothing of it.
        second->setCheckable(true);
        second->setChecked(true);
        const QImage image = group.grab().toImage();
        const QColor outside = image.pixelColor(0, 0);
        QCOMPARE(image.pixelColor(image.width() - 1, 0), outside);
        const QRect corner = second->geometry().adjusted(2, 2, -2, -2);
        QCOMPARE(image.pixelColor(corner.topRight()), outside);
        QCOMPARE(image.pixelColor(corner.bottomRight()), outside);
    }
};

TALLYFERN_WIDGET_TEST(ChromeComponentsTest)
#include "ChromeComponentsTest.moc"
