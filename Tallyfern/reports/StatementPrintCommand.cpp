/*
 * Runs the print command from the document to the dialog. It covers the window with a progress
 * overlay, builds a report from the current snapshots, renders it to PDF bytes together with the
 * layout drawn, and passes both to the print service. The overlay doubles as the busy flag: while
 * a window has one, another command returns at once. Failures before and after the dialog opens go
 * through the same message function.
 */
#include "Tallyfern/reports/StatementPrintCommand.h"

#include "Model/Report/Report.h"
#include "Model/Store/ScenarioStore.h"
#include "Model/Store/SnapshotProvider.h"
#include "Platform/Clock.h"
#include "Tallyfern/components/ComponentStyle.h"
#include "Tallyfern/document/DocumentContext.h"
#include "Tallyfern/reports/ReportPrintService.h"
#include "Tallyfern/reports/StatementPdf.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>

namespace tallyfern::ui {

namespace {

// statementProgressOverlay finds the overlay by this name, so the guard against a second print
// depends on it as well.
constexpr const char* kOverlayName = "statementProgressOverlay";

// A scrim over the whole window with a card in its middle; it follows the window's size.
class PrintProgressOverlay final : public QWidget {
public:
    // The window must not be null: it becomes the parent and owner, and its size and events are
    // used right here.
    explicit PrintProgressOverlay(QWidget* window) : QWidget(window) {
        setObjectName(QString::fromLatin1(kOverlayName));
        // Qt then leaves the background unfilled, so the window's contents show through the
        // translucent scrim.
        setAttribute(Qt::WA_NoSystemBackground);
        auto* card = new QFrame(this);
        card->setObjectName(QStringLiteral("statementProgressCard"));
        card->setAutoFillBackground(true);
        card->setStyleSheet(QStringLiteral(
            "#statementProgressCard { background: palette(window); border-radius: 12px; }"));
        auto* layout = new QVBoxLayout(card);
        layout->setContentsMargins(24, 24, 24, 24);
        layout->setSpacing(12);
        auto* busy = new QProgressBar(card);
        // An empty range turns the bar into a busy indicator without a percentage.
        busy->setRange(0, 0);
        busy->setTextVisible(false);
        busy->setFixedWidth(120);
        layout->addWidget(busy, 0, Qt::AlignHCenter);
        auto* label = new QLabel(QStringLiteral("Preparing report…"), card);
        label->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(label, 0, Qt::AlignHCenter);
        // Has to be set before follow(), which dereferences it.
        m_card = card;
        window->installEventFilter(this);
        follow();
        show();
        raise();
    }

protected:
    // Only watches: returning false lets the window handle its own resize as usual. The parent
    // already has its new size when this event arrives.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) {
            follow();
        }
        return false;
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0, 0, 0, 38));
    }

private:
    void follow() {
        setGeometry(parentWidget()->rect());
        // The card takes its final size first, as centring depends on it: a 200 by 100 card in an
        // 800 by 600 window goes to (300, 250).
        m_card->adjustSize();
        m_card->move((width() - m_card->width()) / 2, (height() - m_card->height()) / 2);
    }

    QFrame* m_card = nullptr;
};

// The box lives on the heap and deletes itself on closing, because open() returns while it is
// still showing.
void showFailure(QWidget* window, ReportPrintError error) {
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Print Financial Statement"),
                                qs(description(error)), QMessageBox::Ok, window);
    box->setObjectName(QStringLiteral("statementPrintFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (window != nullptr) {
        box->setWindowModality(Qt::WindowModal);
        box->open();
    } else {
        box->exec();
    }
}

} // namespace

QWidget* statementProgressOverlay(QWidget* window) {
    return window == nullptr ? nullptr
                             : window->findChild<QWidget*>(QString::fromLatin1(kOverlayName));
}

QByteArray statementPdf(DocumentContext& context, StatementLayout* laidOut) {
    const auto rows = context.snapshots().snapshots();
    const ScenarioStore& store = context.store();
    // When there are no snapshots the report is built from empty rows, so a statement still
    // results instead of an error.
    const Report report =
        Report::build(rows ? *rows : ItemSnapshotRows{}, Day::today(context.clock()),
                      store.currency(), store.scenario().taxProfile, store.tags());
    return renderStatementPdf(report, interfaceLocaleId(), laidOut);
}

void printStatement(DocumentContext& context) {
    QWidget* window = context.window();
    if (statementProgressOverlay(window) != nullptr) {
        return; // a print is being prepared
    }
    // A QPointer, since the overlay is the window's child: should the window go first, this turns
    // null and the later delete does nothing.
    QPointer<QWidget> overlay;
    if (window != nullptr) {
        overlay = new PrintProgressOverlay(window);
        // Paints at once. The preparation below runs on this same thread, so a merely scheduled
        // update would wait until it was over.
        overlay->repaint();
    }
    StatementLayout layout;
    const QByteArray pdf = statementPdf(context, &layout);

    // The callback may run long after this function has returned. If the window is gone by then,
    // the pointer is null and the message appears without a parent.
    const QPointer<QWidget> guardedWindow(window);
    const auto failed = [guardedWindow](std::optional<ReportPrintError> error) {
        if (error) {
            showFailure(guardedWindow.data(), *error);
        }
    };
    ReportPrintService service;
    const auto error = service.print(pdf, layout, window, failed);
    // The dialog is up (window-modal) or done (application-modal): the preparation is over.
    delete overlay.data();
    // Covers the check made before the dialog; a delivery error has its own call through the
    // callback. Does nothing when no error is set.
    failed(error);
}

} // namespace tallyfern::ui
