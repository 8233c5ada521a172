#pragma once

// The 202 symbol choices of tags, folders, dashboards and item subtypes, stored by short codes.
//
// The declaration order is the order in which symbols are offered, and it decides availability:
// the first 31 are fixed by the program ("system"), the other 171 are offered in the symbol picker
// ("pickable"). Each choice names a symbol image (sf) and, unless it has none, a filled variant.
// Two codes differ from their case names: forkKnife is "fork.knife" and pawPrint "pawprint".

#include "Platform/Coding/EnumCoding.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tallyfern {

enum class SymbolSetting : std::uint8_t {
    wandStars,
    arrowDownCircle,
    arrowUpCircle,
    trayArrowDown,
    trayArrowUp,
    minusCircle,
    giftcard,
    starCircle,
    tag,
    bolt,
    arrowLeftArrowRight,
    calendar,
    clock,
    eye,
    checklist,
    infinity,
    bell,
    alarm,
    brain,
    circleSplit,
    banknote,
    creditcard,
    dollarsign,
    percent,
    bitcoinsign,
    tray,
    shield,
    listBullet,
    listClipboard,
    doc,
    chartBar,
    chart,
    building,
    briefcase,
    house,
    car,
    archivebox,
    laptopcomputer,
    storefront,
    graduationcap,
    stroller,
    backpack,
    crown,
    chartPie,
    scalemass,
    safe,
    binoculars,
    hourglass,
    trophy,
    wallet,
    key,
    powerplug,
    antenna,
    cpu,
    building2,
    tree,
    atom,
    stethoscope,
    bed,
    lightbulb,
    forkKnife,
    cup,
    cart,
    bag,
    washer,
    hammer,
    wrench,
    sparkles,
    pawPrint,
    tshirt,
    scissors,
    umbrella,
    flame,
    snowflake,
    basket,
    wrenchScrewdriver,
    waterbottle,
    wineglass,
    fryingPan,
    carrot,
    birthdayCake,
    popcorn,
    takeoutbag,
    dog,
    cat,
    bird,
    tortoise,
    sun,
    moon,
    cloudRain,
    rainbow,
    phone,
    wifi,
    cloud,
    drop,
    newspaper,
    envelope,
    person,
    person2,
    figureWalk,
    figureChild,
    faceSmiling,
    figure2,
    figureFamily,
    figureSeated,
    figureWalkMotion,
    handWave,
    handTap,
    handThumbsup,
    accessibility,
    bus,
    airplane,
    fuelpump,
    bicycle,
    parkingsign,
    motorcycle,
    sailboat,
    suitcase,
    mappin,
    map,
    ferry,
    tent,
    signpost,
    beachUmbrella,
    tram,
    heart,
    cross,
    pills,
    dumbbell,
    heartText,
    moonZzz,
    figureRun,
    figureSkiing,
    figureStrength,
    figureSwim,
    figureDance,
    figureMindBody,
    figureCrossCountry,
    figureHiking,
    figureTaichi,
    figureCycling,
    figureRoll,
    figureCooldown,
    figureFishing,
    baseball,
    basketball,
    football,
    tennisRacket,
    medal,
    soccerball,
    flagCheckered,
    book,
    pencil,
    desktopcomputer,
    tv,
    gamecontroller,
    music,
    film,
    camera,
    playRectangle,
    theatermasks,
    headphones,
    ticket,
    paintpalette,
    pianokeys,
    movieclapper,
    musicQuarternote,
    musicNoteList,
    microphone,
    guitars,
    quote,
    noteText,
    speaker,
    cameraAperture,
    bubbles,
    video,
    photo,
    pencilScribble,
    paintbrush,
    folder,
    shippingbox,
    bookmark,
    flag,
    pin,
    paperclip,
    link,
    leaf,
    globe,
    star,
    gift,
    scribble,
    handRaised,
    mountain,
    booksVertical,
    functionSymbol,
    puzzlepiece,
    balloon,
    macwindow,
    handsClap,
    fireworks,
    paperplane,
    hexagongrid,
};

inline constexpr std::size_t kSymbolSettingCount = 202;
// Positions 0 to 30 are system symbols, the rest pickable.
inline constexpr std::size_t kSystemSymbolCount = 31;

enum class SymbolAvailability : std::uint8_t { system, pickable };

// Every symbol in declaration order.
[[nodiscard]] const std::array<SymbolSetting, kSymbolSettingCount>& allSymbolSettings();
// The pickable symbols in declaration order (171 entries).
[[nodiscard]] const std::vector<SymbolSetting>& symbolChoices();

[[nodiscard]] std::string_view code(SymbolSetting symbol);
[[nodiscard]] std::optional<SymbolSetting> symbolSettingFromCode(std::string_view text);
// Throws DecodingError "Unknown SymbolSetting raw value: <text>".
[[nodiscard]] SymbolSetting parseSymbolSetting(std::string_view text);

// The symbol-image name ("building.columns").
[[nodiscard]] std::string_view sf(SymbolSetting symbol);
// The filled variant's name: sf followed by ".fill", or sf itself for symbols without one.
[[nodiscard]] std::string sfFill(SymbolSetting symbol);
[[nodiscard]] bool hasFilledVariant(SymbolSetting symbol);
[[nodiscard]] SymbolAvailability availability(SymbolSetting symbol);

template <> struct Coding<SymbolSetting> {
    static void encode(SymbolSetting value, Encoder& encoder) { encoder.encode(code(value)); }
    static SymbolSetting decode(const Decoder& decoder) {
        return decodeCode<SymbolSetting>(decoder, "SymbolSetting", symbolSettingFromCode);
    }
};

} // namespace tallyfern
