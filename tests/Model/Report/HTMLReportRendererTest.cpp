#include "Model/Report/HTMLReportRenderer.h"

#include "Model/Report/ReportScenario.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace tallyfern {
namespace {

using namespace reporttest;
using ::testing::HasSubstr;
using ::testing::Not;

// The page after its style sheet, so that class names in the style rules match nothing and a
// failure prints the part that matters.
std::string bodyOf(const std::string& page) {
    const auto styleEnd = page.find("</style>");
    return styleEnd == std::string::npos ? page : page.substr(styleEnd);
}

std::string render(const std::vector<ItemSnapshot>& items, const std::vector<Tag>& tags = {},
                   std::string_view locale = "en_US") {
    const Report report = Report::build(items, kDay, Currency::USD, std::nullopt, tags);
    return bodyOf(HTMLReportRenderer(std::string(locale)).render(report));
}

std::size_t countOf(const std::string& text, std::string_view part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(HTMLReportRendererTest, EscapesEveryMarkupCharacter) {
    struct Case {
        const char* name;
        std::string_view text;
        std::string_view escaped;
    };
    const Case cases[] = {
        {"plain text unchanged", "Checking 2", "Checking 2"},
        {"ampersand", "Smith & Co", "Smith &amp; Co"},
        {"angle brackets", "<script>", "&lt;script&gt;"},
        {"quotes", "\"Growth\" it's", "&quot;Growth&quot; it&#39;s"},
        {"an entity is escaped again", "&amp;", "&amp;amp;"},
        {"UTF-8 passes through", "Café – Zürich", "Café – Zürich"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HTMLReportRenderer::escaped(c.text), c.escaped);
    }
}

TEST(HTMLReportRendererTest, DocumentTextsNeverReachThePageUnescaped) {
    const std::string page =
        render({account("<img src=x onerror=alert(1)>", ItemSubtype::checking, "1"),
                flow("Tom's \"Bar\" & Grill", ItemSubtype::expense, "100", {"t"}),
                flow("Other", ItemSubtype::expense, "100")},
               {tag("t", "<b>Fun</b> & 'games'", 0)});
    EXPECT_THAT(page, HasSubstr("<td>&lt;img src=x onerror=alert(1)&gt;</td>"));
    EXPECT_THAT(page, HasSubstr("<td>Tom&#39;s &quot;Bar&quot; &amp; Grill</td>"));
    EXPECT_THAT(page, HasSubstr("<h3 class=\"group-title\">&lt;b&gt;Fun&lt;/b&gt; &amp; "
                                "&#39;games&#39;</h3>"));
    EXPECT_THAT(page, HasSubstr("<span>&lt;b&gt;Fun&lt;/b&gt; &amp; &#39;games&#39; "
                                "Subtotal</span>"));
    EXPECT_THAT(page, Not(HasSubstr("<img")));
    EXPECT_THAT(page, Not(HasSubstr("<b>")));
}

TEST(HTMLReportRendererTest, PageIsSelfContained) {
    const std::string page = HTMLReportRenderer("en_US").render(householdReport(true));
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n", 0), 0U);
    EXPECT_TRUE(page.ends_with("</footer></div>\n</body>\n</html>"));
    for (const std::string_view outside :
         {"<script", "<link", "<img", "<iframe", "src=", "href=", "url(", "@import", "http"}) {
        SCOPED_TRACE(outside);
        EXPECT_THAT(page, Not(HasSubstr(outside)));
    }
    EXPECT_EQ(countOf(page, "<style>"), 1U);
    EXPECT_THAT(page, HasSubstr(std::string(HTMLReportRenderer::styleSheet())));
}

TEST(HTMLReportRendererTest, EmptyReportHasHeaderSummaryAndFooterOnly) {
    const std::string page = render({});
    EXPECT_THAT(page, HasSubstr("<span class=\"report-date\">March 14, 2025</span>\n</div>"));
    EXPECT_THAT(page, HasSubstr("<div class=\"summary-value\">$0.00</div>"));
    EXPECT_THAT(page, Not(HasSubstr("Annual Cash Flow")));
    EXPECT_THAT(page, Not(HasSubstr("<section")));
    EXPECT_THAT(page, HasSubstr("<p>As of March 14, 2025. All values in US Dollar unless "
                                "otherwise noted.</p>"));
}

TEST(HTMLReportRendererTest, CurrencyColumnAndHeaderOnlyWithForeignLines) {
    const std::string domestic = render({account("Checking", ItemSubtype::checking, "10")});
    EXPECT_THAT(domestic, Not(HasSubstr("<th>Ccy</th>")));
    EXPECT_THAT(domestic, Not(HasSubstr("class=\"report-currency\"")));

    const std::string foreign =
        render({account("Checking", ItemSubtype::checking, "10"),
                account("Konto", ItemSubtype::checking, "20", Currency::EUR)});
    EXPECT_THAT(foreign, HasSubstr("<span class=\"meta-dot\">&middot;</span>\n"
                                   "<span class=\"report-currency\">USD</span>\n</div>"));
    EXPECT_THAT(foreign, HasSubstr("<thead><tr>\n<th>Name</th>\n<th>Ccy</th>\n<th>Type</th>\n"
                                   "<th class=\"numeric\">Balance</th>\n</tr></thead>"));
    EXPECT_THAT(foreign, HasSubstr("<td>Checking</td>\n<td></td>\n<td>Checking Account</td>\n"
                                   "<td class=\"numeric\">$10.00</td>"));
    EXPECT_THAT(foreign, HasSubstr("<td>Konto</td>\n<td>EUR</td>\n<td>Checking Account</td>\n"
                                   "<td class=\"numeric\">€20.00</td>"));
}

// The two currencies are never added into one total: each has its own line, named with its code.
TEST(HTMLReportRendererTest, TotalsOfOtherCurrenciesStandApart) {
    const std::string page = render({account("Checking", ItemSubtype::checking, "10"),
                                     account("Konto", ItemSubtype::checking, "20", Currency::EUR),
                                     account("Current", ItemSubtype::savings, "5", Currency::GBP)});
    EXPECT_THAT(page, HasSubstr("<div class=\"section-total\">\n<span>Total Cash &amp; Banking in "
                                "USD</span>\n<span>$10.00</span>\n</div>\n"
                                "<div class=\"section-total other-currency\">\n<span>Total Cash "
                                "&amp; Banking in EUR</span>\n<span>€20.00</span>\n</div>\n"
                                "<div class=\"section-total other-currency\">\n<span>Total Cash "
                                "&amp; Banking in GBP</span>\n<span>£5.00</span>\n</div>\n"
                                "</section>"));
    EXPECT_THAT(page, Not(HasSubstr("$30.00")));
    EXPECT_THAT(page, Not(HasSubstr("$35.00")));
}

TEST(HTMLReportRendererTest, InvestmentCells) {
    struct Case {
        const char* name;
        ItemSnapshot holding;
        std::string_view row;
    };
    const Case cases[] = {
        {"gain is signed and positive", holding("Up", ItemSubtype::stock, "12.5", "1000", "95.40"),
         "<td>Up</td>\n<td class=\"numeric\">12.5</td>\n<td class=\"numeric\">$95.40</td>\n"
         "<td class=\"numeric\">$1,000.00</td>\n<td class=\"numeric\">$1,192.50</td>\n"
         "<td class=\"numeric positive\">+$192.50</td>"},
        {"loss keeps its minus sign",
         holding("Down", ItemSubtype::crypto, "1234.56789", "2000", "1"),
         "<td>Down</td>\n<td class=\"numeric\">1,234.5679</td>\n<td class=\"numeric\">$1.00</td>\n"
         "<td class=\"numeric\">$2,000.00</td>\n<td class=\"numeric\">$1,234.57</td>\n"
         "<td class=\"numeric negative\">-$765.43</td>"},
        {"zero gain has no sign or class", holding("Flat", ItemSubtype::stock, "2", "10", "5"),
         "<td class=\"numeric\">$0.00</td>\n</tr>"},
        {"zero shares, zero cost and zero price",
         holding("Empty", ItemSubtype::stock, "0", "0", "0"),
         "<td>Empty</td>\n<td class=\"numeric\">\u2014</td>\n<td class=\"numeric\">$0.00</td>\n"
         "<td class=\"numeric\">\u2014</td>\n<td class=\"numeric\">\u2014</td>\n"
         "<td class=\"numeric\">\u2014</td>"},
        {"no share summary", bareHolding("Bare"),
         "<td>Bare</td>\n<td class=\"numeric\">\u2014</td>\n<td class=\"numeric\">\u2014</td>\n"
         "<td class=\"numeric\">\u2014</td>\n<td class=\"numeric\">\u2014</td>\n"
         "<td class=\"numeric\">\u2014</td>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THAT(render({c.holding}), HasSubstr(std::string(c.row)));
    }
}

TEST(HTMLReportRendererTest, DebtsShowNegativeAmountsOwed) {
    const std::string page = render({account("Car loan", ItemSubtype::loan, "8000")});
    EXPECT_THAT(page, HasSubstr("<td>Car loan</td>\n<td>Loan</td>\n"
                                "<td class=\"numeric negative\">-$8,000.00</td>"));
    EXPECT_THAT(page, HasSubstr("<div class=\"summary-card-value negative\">-$8,000.00</div>"));
}

TEST(HTMLReportRendererTest, GroupHeadingsOnlyWhenASectionIsSplit) {
    const auto standard = holding("S", ItemSubtype::stock, "1", "10", "10");
    const auto advantaged =
        holding("T", ItemSubtype::stock, "1", "20", "20", AccountTaxStatus::taxAdvantaged);

    const std::string single = render({standard});
    EXPECT_THAT(single, Not(HasSubstr("group-title")));
    EXPECT_THAT(single, Not(HasSubstr("group-subtotal")));
    EXPECT_THAT(single, Not(HasSubstr("summary-inv-breakdown")));

    const std::string both = render({advantaged, standard});
    EXPECT_THAT(both, HasSubstr("<h3 class=\"group-title\">Standard</h3>\n<table"));
    EXPECT_THAT(both, HasSubstr("<div class=\"group-subtotal\">\n<span>Standard Subtotal</span>\n"
                                "<span>$10.00</span>\n</div><h3 class=\"group-title\">"
                                "Tax-Advantaged</h3>"));
    EXPECT_THAT(both, HasSubstr("<span>Tax-Advantaged Subtotal</span>\n<span>$20.00</span>"));
    EXPECT_THAT(both, HasSubstr("<div class=\"summary-inv-breakdown\">\n"
                                "<span class=\"inv-tag\">Standard: $10.00</span>\n"
                                "<span class=\"inv-tag\">Tax-Advantaged: $20.00</span>\n</div>"));

    const std::string expenses =
        render({flow("A", ItemSubtype::expense, "10", {"t"})}, {tag("t", "Fun", 0)});
    EXPECT_THAT(expenses, Not(HasSubstr("group-title"))) << "a single group is not headed";
}

TEST(HTMLReportRendererTest, UntitledGroupAmongSeveralHasNoHeadingOrSubtotal) {
    const std::vector<ItemSnapshot> rows = {flow("A", ItemSubtype::expense, "10"),
                                            flow("B", ItemSubtype::expense, "20")};
    const auto lines = [&](std::size_t index) {
        return std::vector<ReportItem>{ReportItem::fromSnapshot(rows[index])};
    };
    const Report report{kDay, Currency::USD,
                        SnapshotSummary::balancesOf(kDay, false, rows, Currency::USD),
                        std::vector<ReportSection>{ReportSection{
                            ItemType::expense,
                            {ReportGroup{std::nullopt, "Fun", lines(0), dec("10"), {}},
                             ReportGroup{std::nullopt, std::nullopt, lines(1), dec("20"), {}}},
                            dec("30"),
                            {}}}};
    const std::string page = bodyOf(HTMLReportRenderer("en_US").render(report));
    EXPECT_EQ(countOf(page, "class=\"group-title\""), 1U);
    EXPECT_EQ(countOf(page, "class=\"group-subtotal\""), 1U);
    EXPECT_THAT(page, HasSubstr("<span>Fun Subtotal</span>\n<span>$10.00</span>\n</div>"
                                "<table class=\"report-table\">"));
    EXPECT_THAT(page, HasSubstr("<span>Total Expenses</span>\n<span>$30.00</span>"));
}

TEST(HTMLReportRendererTest, CashFlowRowsFollowTheSummary) {
    const std::string page = render({flow("Salary", ItemSubtype::salary, "60000"),
                                     flow("Rent", ItemSubtype::expense, "24000")});
    EXPECT_THAT(page, HasSubstr("<table class=\"cf-table\"><tr><td>Gross Income</td>"
                                "<td class=\"numeric\">$60,000.00</td></tr>\n"
                                "<tr><td>Expenses</td><td class=\"numeric negative\">"));
    EXPECT_THAT(page, HasSubstr("<tr class=\"cf-total\">\n<td>Net Income</td>\n"
                                "<td class=\"numeric\">$36,000.00</td>\n</tr></table>"))
        << "net income is what the printed lines above it add up to";
    EXPECT_THAT(page, Not(HasSubstr("Estimated Taxes")));
    EXPECT_THAT(page, Not(HasSubstr("supplemental\"")));
}

TEST(HTMLReportRendererTest, FormatsFollowTheGivenLocaleNotTheProcess) {
    const std::string page =
        render({holding("Fonds", ItemSubtype::stock, "1234.5", "1000", "2")}, {}, "de_DE");
    EXPECT_THAT(page, HasSubstr("März 14, 2025"));
    EXPECT_THAT(page, HasSubstr("<td class=\"numeric\">1.234,5</td>"));
    EXPECT_THAT(page, HasSubstr("2.469,00\u00a0$"));
}

} // namespace
} // namespace tallyfern
