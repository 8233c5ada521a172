#pragma once

// The tag detail editor's rules: which icon styles a tag is offered, what switching style, renaming
// and typing letters do to the icon, and the symbol an automatic category tag is given from the
// words of its name when the editor closes. Every change gives the whole changed tag, which the
// caller stores at once.

#include "Model/Records/SymbolSetting.h"
#include "Model/Records/Tag.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tallyfern {

class TagDetailModel {
public:
    enum class IconMode : std::uint8_t { automatic, letter, symbol };

    explicit TagDetailModel(const Tag& tag);

    // "Auto", "Letter", "Symbol".
    [[nodiscard]] static std::string_view caption(IconMode mode);
    // The symbol for a category tag's name: the first keyword row holding a word of the name.
    // Only expense and stock category tags have keyword tables.
    [[nodiscard]] static std::optional<SymbolSetting> suggestedSymbol(std::string_view name,
                                                                      ItemSubtype subtype);

    [[nodiscard]] const std::vector<IconMode>& modes() const { return m_modes; }
    [[nodiscard]] IconMode iconMode() const { return m_mode; }
    [[nodiscard]] std::optional<SymbolSetting> lastSymbol() const { return m_lastSymbol; }

    // Each gives the tag to store.
    [[nodiscard]] Tag choosingMode(const Tag& tag, IconMode mode);
    [[nodiscard]] static Tag renaming(const Tag& tag, const std::string& name);
    // Why `renamed` cannot be stored among `tags`: another tag of its kind already has its name,
    // ignoring letter case and surrounding spaces ("A tag named “Food” already exists.", naming
    // that tag as stored). None when the name is free.
    [[nodiscard]] static std::optional<std::string> renameRefusal(const std::vector<Tag>& tags,
                                                                  const Tag& renamed);
    [[nodiscard]] static Tag typingLetters(const Tag& tag, std::string_view text);
    [[nodiscard]] static Tag choosingSymbol(const Tag& tag, SymbolSetting symbol);
    // What the "Character" field shows.
    [[nodiscard]] static std::string letterField(const Tag& tag);
    // The tag the automatic preview draws: a category tag with its suggested symbol.
    [[nodiscard]] static Tag previewTag(const Tag& tag);
    // The tag to store when the editor goes away; none when it stays as it is.
    [[nodiscard]] static std::optional<Tag> onDisappear(const Tag& tag);

private:
    IconMode m_mode = IconMode::automatic;
    std::optional<SymbolSetting> m_lastSymbol;
    std::vector<IconMode> m_modes;
};

} // namespace tallyfern
