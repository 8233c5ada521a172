#pragma once

// Printing of expense-finder values in test failures, a scripted language model, and small
// builders shared by the expense-finder tests.

#include "ExpenseFinder/ColumnDetector.h"
#include "ExpenseFinder/LanguageModel.h"
#include "ExpenseFinder/ParsedTransaction.h"
#include "ExpenseFinder/StatementRowProblem.h"
#include "Platform/Instant.h"

#include <chrono>
#include <deque>
#include <functional>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

namespace tallyfern {

inline void PrintTo(const ColumnDetector::ColumnLayout& layout, std::ostream* out) {
    const auto show = [&](const char* name, const std::optional<std::size_t>& column) {
        *out << name << "=";
        if (column) {
            *out << *column;
        } else {
            *out << "-";
        }
        *out << " ";
    };
    *out << "{";
    show("date", layout.dateColumn);
    show("description", layout.descriptionColumn);
    show("amount", layout.amountColumn);
    show("credit", layout.creditColumn);
    show("category", layout.categoryColumn);
    *out << "}";
}

inline void PrintTo(TransactionSign sign, std::ostream* out) {
    *out << (sign == TransactionSign::debit ? "debit" : "credit");
}

inline void PrintTo(StatementRowProblem problem, std::ostream* out) {
    // In the enumeration's order.
    static constexpr const char* kNames[] = {
        "unclosedQuote",  "strayQuote",    "tooManyFields",    "ambiguousAmount", "tooFewFields",
        "unreadableDate", "otherCurrency", "unreadableAmount", "tooLargeAmount",  "noAmount",
    };
    *out << kNames[static_cast<std::size_t>(problem)];
}

inline void PrintTo(const LeftOutRow& row, std::ostream* out) {
    *out << "line " << row.line << ": ";
    PrintTo(row.problem, out);
}

namespace test {

// Answers requests from a script, one entry per request: an answer text, or an error to throw.
// Records every request it was given.
class ScriptedLanguageModel final : public LanguageModel {
public:
    struct Failure {
        std::string message;
    };
    using Step = std::variant<std::string, Failure>;

    explicit ScriptedLanguageModel(std::deque<Step> script = {}, bool available = true)
        : m_script(std::move(script)), m_available(available) {}

    [[nodiscard]] bool isAvailable() const override { return m_available; }

    std::string respond(const LanguageModelRequest& request) override {
        requests.push_back(request);
        if (m_script.empty()) {
            throw LanguageModelError("No answer scripted.");
        }
        Step step = std::move(m_script.front());
        m_script.pop_front();
        if (auto* failure = std::get_if<Failure>(&step)) {
            throw LanguageModelError(failure->message);
        }
        return std::get<std::string>(step);
    }

    void append(Step step) { m_script.push_back(std::move(step)); }

    std::vector<LanguageModelRequest> requests;

private:
    std::deque<Step> m_script;
    bool m_available;
};

// Midnight UTC of a day, as an instant.
inline Instant utcMidnight(int year, unsigned month, unsigned day) {
    const std::chrono::sys_days days{std::chrono::year{year} / std::chrono::month{month} /
                                     std::chrono::day{day}};
    return Instant::fromUnixSeconds(static_cast<double>(days.time_since_epoch().count()) * 86400.0);
}

} // namespace test
} // namespace tallyfern
