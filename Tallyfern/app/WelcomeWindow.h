#pragma once

// The start screen shown while no document window is open: the application's name and version
// on the left; on the right up to four recent documents as cards, or "No Recent Documents" with
// "Try a Sample Document", above "New Document" and "Open...".

#include "Tallyfern/app/logic/RecentDocuments.h"

#include <QWidget>

class QPushButton;

namespace tallyfern::ui {

class WelcomeWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 460;

    WelcomeWindow(std::vector<RecentDocuments::Card> cards, bool sampleAvailable,
                  QWidget* parent = nullptr);

    [[nodiscard]] const std::vector<RecentDocuments::Card>& cards() const { return m_cards; }
    [[nodiscard]] QPushButton* newDocumentButton() const { return m_newDocument; }
    [[nodiscard]] QPushButton* openButton() const { return m_open; }
    // None when recent documents are listed.
    [[nodiscard]] QPushButton* sampleButton() const { return m_sample; }
    [[nodiscard]] QList<QWidget*> cardWidgets() const { return m_cardWidgets; }

    [[nodiscard]] static QString versionString();

signals:
    void openRequested(const QString& path);
    void newDocumentRequested();
    void sampleDocumentRequested();
    void openPanelRequested();
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QWidget* makeLeftPanel();
    QWidget* makeRightPanel(bool sampleAvailable);

    std::vector<RecentDocuments::Card> m_cards;
    QPushButton* m_newDocument = nullptr;
    QPushButton* m_open = nullptr;
    QPushButton* m_sample = nullptr;
    QList<QWidget*> m_cardWidgets;
};

} // namespace tallyfern::ui
