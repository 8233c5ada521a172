#pragma once

// File ▸ Print Financial Statement…: builds today's statement from the window's live item
// snapshots, draws it as a PDF and opens the print dialog, where the user prints it or saves it as
// a PDF file. While the statement is prepared, a "Preparing report…" card dims the window and a
// second print command is ignored. A failure is shown in a message, never dropped.
// Threads: the GUI thread.

#include "Tallyfern/reports/logic/StatementLayout.h"

#include <QByteArray>

class QWidget;

namespace tallyfern::ui {

class DocumentContext;

void printStatement(DocumentContext& context);

// Today's statement of the window's document as PDF bytes (empty when none could be written), with
// the layout drawn in `laidOut` when given.
[[nodiscard]] QByteArray statementPdf(DocumentContext& context, StatementLayout* laidOut = nullptr);

// The overlay of a window while its statement is being prepared, if any (for tests).
[[nodiscard]] QWidget* statementProgressOverlay(QWidget* window);

} // namespace tallyfern::ui
