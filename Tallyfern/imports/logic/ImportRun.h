#pragma once

// What every CSV import model shares: where its run stands (the phase), the dropped lines of its
// file, and the change handler that every change of the model calls. Main thread only, like the
// store.

#include "Tallyfern/imports/logic/ImportPhase.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern::csv {

class ImportRun {
public:
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    [[nodiscard]] const ImportPhase& phase() const { return m_phase; }
    [[nodiscard]] const std::vector<SkippedLine>& skippedLines() const { return m_skipped; }

    // The file could not be read: error with the message.
    void fail(std::string message) { setPhase(ImportPhase::error(std::move(message))); }

protected:
    ImportRun() = default;
    ~ImportRun() = default;
    ImportRun(const ImportRun&) = delete;
    ImportRun& operator=(const ImportRun&) = delete;

    void changed() const {
        if (m_changed) {
            m_changed();
        }
    }
    void setPhase(ImportPhase phase) {
        m_phase = std::move(phase);
        changed();
    }
    // Sets one of the user's choices, calling the change handler when it changes.
    void setChoice(bool& choice, bool value) {
        if (choice != value) {
            choice = value;
            changed();
        }
    }

    // Takes what the reader made of the file: ends in error with the reader's message, or with
    // `noRowsMessage` when it gave no rows; true when there are rows to go on with.
    bool takeParse(std::optional<std::string> error, std::vector<SkippedLine> skipped, bool hasRows,
                   std::string_view noRowsMessage) {
        m_skipped = std::move(skipped);
        if (error) {
            setPhase(ImportPhase::error(std::move(*error)));
            return false;
        }
        if (!hasRows) {
            setPhase(ImportPhase::error(std::string(noRowsMessage)));
            return false;
        }
        return true;
    }

private:
    ImportPhase m_phase;
    std::vector<SkippedLine> m_skipped;
    std::function<void()> m_changed;
};

} // namespace tallyfern::csv
