// The statement's PDF as poppler reads it: US-Letter pages, as many as the footers count, each
// ending with its "Page i of M", and the title, footer, net-worth heading, name column,
// right-aligned amounts and whole currency codes where the layout put them; and every text, drawn
// at the page's own size, dark enough to read.

#include "Tallyfern/WidgetTestHarness.h"

#include "Model/Report/ReportTestSupport.h"
#include "Tallyfern/components/logic/InterfaceColor.h"
#include "Tallyfern/reports/StatementPdf.h"

#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace tallyfern;

namespace {

struct Word {
    int page = 0;
    QString text;
    double xMin = 0;
    double yMin = 0;
    double xMax = 0;
    double yMax = 0;
};

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The words of `pdftotext -bbox`, with the page each is on (from 1).
std::vector<Word> words(const QString& path) {
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path,
                                                           QStringLiteral("-")});
    static const QRegularExpression pattern(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> result;
    int page = 0;
    auto it = pattern.globalMatch(html);
    while (it.hasNext()) {
        const auto match = it.next();
        if (match.captured(0) == QStringLiteral("<page ")) {
            ++page;
            continue;
        }
        result.push_back({page, match.captured(5), match.captured(1).toDouble(),
                          match.captured(2).toDouble(), match.captured(3).toDouble(),
                          match.captured(4).toDouble()});
    }
    return result;
}

// The last word on the page that reads `text`.
const Word* find(const std::vector<Word>& all, const QString& text, int page = 1) {
    const Word* found = nullptr;
    for (const Word& word : all) {
        if (word.text == text && word.page == page) {
            found = &word;
        }
    }
    return found;
}

// The last text of the layout's page that reads `text`.
const TextItem* findText(const StatementPage& page, const std::string& text) {
    const TextItem* result = nullptr;
    for (const StatementItem& item : page.items) {
        if (const auto* found = std::get_if<TextItem>(&item); found && found->text == text) {
            result = found;
        }
    }
    return result;
}

Report sampleStatement() {
    using namespace reporttest;
    std::vector<ItemSnapshot> items{
        account("Checking", ItemSubtype::checking, "2500"),
        account("Euro Savings", ItemSubtype::savings, "1000", Currency::EUR),
        holding("Index Fund", ItemSubtype::stock, "10", "900", "95"),
        flow("Salary", ItemSubtype::salary, "60000"),
    };
    for (int i = 1; i <= 150; ++i) {
        items.push_back(flow("Expense " + std::to_string(i), ItemSubtype::expense,
                             std::to_string(100 + i)));
    }
    return Report::build(items, kDay, Currency::USD, std::nullopt, {});
}

} // namespace

class StatementPdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        m_pdf = ui::renderStatementPdf(sampleStatement(), "en_US", &m_layout);
        QVERIFY(m_pdf.startsWith("%PDF-"));
        QVERIFY(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("statement.pdf"));
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(m_pdf), m_pdf.size());
    }

    void pagesAreLetterAndCountedInTheFooters() {
        const QString info = run(QStringLiteral("pdfinfo"), {m_path});
        QVERIFY2(info.contains(QStringLiteral("612 x 792 pts (letter)")), qPrintable(info));
        const int pages = static_cast<int>(m_layout.pages.size());
        QVERIFY(pages >= 3);
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
                 qPrintable(info));

        const QString text = run(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), m_path, QStringLiteral("-")});
        QStringList pageTexts = text.split(QLatin1Char('\f'));
        if (pageTexts.last().trimmed().isEmpty()) {
            pageTexts.removeLast();
        }
        QCOMPARE(pageTexts.size(), pages);
        for (int i = 0; i < pages; ++i) {
            const QString last = pageTexts[i].trimmed().split(QLatin1Char('\n')).last().trimmed();
            QCOMPARE(last, QStringLiteral("Page %1 of %2").arg(i + 1).arg(pages));
        }
    }

    void textLandsWhereTheLayoutPutsIt() {
        const std::vector<Word> all = words(m_path);
        QVERIFY(!all.empty());
        const StatementPage& first = m_layout.pages.front();
        constexpr double kTolerance = 2;

        // The title starts at the left edge, its top at the top of the content.
        const Word* title = find(all, QStringLiteral("Financial"));
        QVERIFY(title);
        QVERIFY(std::abs(title->xMin - statement::kLeft) <= kTolerance);
        QVERIFY2(std::abs(title->yMin - statement::kTop) <= kTolerance,
                 qPrintable(QString::number(title->yMin)));
        // The date line ends with the statement's code at the right edge.
        const Word* code = nullptr;
        for (const Word& word : all) {
            if (word.page == 1 && word.text == QStringLiteral("USD") &&
                (code == nullptr || word.yMin < code->yMin)) {
                code = &word;
            }
        }
        QVERIFY(code);
        QVERIFY2(std::abs(code->xMax - statement::kRight) <= kTolerance,
                 qPrintable(QString::number(code->xMax)));

        // The footer of the last page ends at the right edge, its top at 771.
        const int pages = static_cast<int>(m_layout.pages.size());
        const Word* count = find(all, QString::number(pages), pages);
        const Word* footer = find(all, QStringLiteral("Page"), pages);
        QVERIFY(count && footer);
        QVERIFY2(std::abs(count->xMax - statement::kRight) <= kTolerance,
                 qPrintable(QString::number(count->xMax)));
        QVERIFY2(std::abs(footer->yMin - statement::kFooterTop) <= kTolerance,
                 qPrintable(QString::number(footer->yMin)));

        // "NET WORTH" is centred on the page.
        const Word* net = find(all, QStringLiteral("NET"));
        const Word* worth = find(all, QStringLiteral("WORTH"));
        QVERIFY(net && worth);
        QVERIFY(std::abs((net->xMin + worth->xMax) / 2 - statement::kPageWidth / 2) <=
                kTolerance);

        // The name column starts 6 points into the table; amounts end 6 points before its edge.
        const TextItem* nameHeader = findText(first, "Name");
        const Word* name = find(all, QStringLiteral("Name"));
        QVERIFY(nameHeader && name);
        QVERIFY(std::abs(name->xMin - nameHeader->rect.x) <= kTolerance);
        QVERIFY2(std::abs(name->yMin - nameHeader->rect.y) <= kTolerance,
                 qPrintable(QString::number(name->yMin) + " vs " +
                            QString::number(nameHeader->rect.y)));
        const TextItem* salary = findText(first, "$60,000.00");
        QVERIFY(salary);
        bool sawCell = false;
        for (const Word& word : all) {
            if (word.page == 1 && word.text == QStringLiteral("$60,000.00") &&
                std::abs(word.yMin - salary->rect.y) <= kTolerance) {
                sawCell = true;
                QVERIFY2(std::abs(word.xMax - (salary->rect.x + salary->rect.width)) <= kTolerance,
                         qPrintable(QString::number(word.xMax)));
            }
        }
        QVERIFY(sawCell);

        // The euro line's currency code shows whole in its narrow column.
        const TextItem* codeCell = nullptr;
        for (const StatementItem& item : first.items) {
            if (const auto* cell = std::get_if<TextItem>(&item);
                cell && cell->font == StatementFont::tableBody && cell->text == "EUR") {
                codeCell = cell;
            }
        }
        QVERIFY(codeCell);
        const Word* shown = nullptr;
        for (const Word& word : all) {
            if (word.page == 1 && std::abs(word.xMin - codeCell->rect.x) <= kTolerance &&
                std::abs(word.yMin - codeCell->rect.y) <= kTolerance) {
                shown = &word;
            }
        }
        QVERIFY(shown);
        QCOMPARE(shown->text, QStringLiteral("EUR"));
    }

    // Small regular print has stems thinner than a pixel at 72 dpi (a reader showing the page at
    // its size) and draws lighter than its ink; each text's darkest pixel must still reach the
    // minimum contrast on the white page.
    void everyTextReadsAtThePrintedSize() {
        const QString prefix = m_dir.filePath(QStringLiteral("page"));
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("72"),
                                    QStringLiteral("-png"), m_path, prefix}),
                 0);
        const int pages = static_cast<int>(m_layout.pages.size());
        const Rgba paper{1, 1, 1, 1};
        int texts = 0;
        for (int i = 0; i < pages; ++i) {
            // pdftoppm numbers the pages with as many digits as the last one needs.
            const QString number = QString::number(i + 1).rightJustified(
                static_cast<int>(QString::number(pages).size()), QLatin1Char('0'));
            const QImage image(prefix + QLatin1Char('-') + number + QStringLiteral(".png"));
            QVERIFY2(!image.isNull(), qPrintable(number));
            for (const StatementItem& item : m_layout.pages[static_cast<std::size_t>(i)].items) {
                const auto* text = std::get_if<TextItem>(&item);
                if (text == nullptr || text->text.empty()) {
                    continue;
                }
                const QRect box =
                    QRectF(text->rect.x, text->rect.y, text->rect.width, text->rect.height)
                        .toAlignedRect()
                        .intersected(image.rect());
                double darkest = 1;
                Rgba ink = paper;
                for (int y = box.top(); y <= box.bottom(); ++y) {
                    for (int x = box.left(); x <= box.right(); ++x) {
                        const QColor pixel = image.pixelColor(x, y);
                        const Rgba value{pixel.redF(), pixel.greenF(), pixel.blueF(), 1};
                        if (const double luminance = relativeLuminance(value);
                            luminance < darkest) {
                            darkest = luminance;
                            ink = value;
                        }
                    }
                }
                ++texts;
                const double ratio = contrastRatio(ink, paper);
                QVERIFY2(ratio >= kMinimumTextContrast,
                         qPrintable(QStringLiteral("\"%1\" on page %2 reads at %3:1")
                                        .arg(QString::fromStdString(text->text))
                                        .arg(i + 1)
                                        .arg(ratio, 0, 'f', 2)));
            }
        }
        QVERIFY(texts > 100);
    }

private:
    QByteArray m_pdf;
    StatementLayout m_layout;
    QTemporaryDir m_dir;
    QString m_path;
};

TALLYFERN_WIDGET_TEST(StatementPdfTest)
#include "StatementPdfTest.moc"
