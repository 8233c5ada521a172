#include "Model/Records/SymbolSetting.h"

#include <string>

namespace tallyfern {
namespace {

struct SymbolInfo {
    std::string_view code;
    std::string_view sf;
    bool hasFill;
};

constexpr std::array<SymbolInfo, kSymbolSettingCount> kSymbols{{
    {"wandStars", "wand.and.stars", false},
    {"arrowDownCircle", "arrow.down.circle", true},
    {"arrowUpCircle", "arrow.up.circle", true},
    {"trayArrowDown", "tray.and.arrow.down", true},
    {"trayArrowUp", "tray.and.arrow.up", true},
    {"minusCircle", "minus.circle", true},
    {"giftcard", "giftcard", true},
    {"starCircle", "star.circle", true},
    {"tag", "tag", true},
    {"bolt", "bolt", true},
    {"arrowLeftArrowRight", "arrow.left.arrow.right", false},
    {"calendar", "calendar", false},
    {"clock", "clock", true},
    {"eye", "eye", true},
    {"checklist", "checklist", false},
    {"infinity", "infinity", false},
    {"bell", "bell", true},
    {"alarm", "alarm", true},
    {"brain", "brain.head.profile", false},
    {"circleSplit", "circle.lefthalf.filled", false},
    {"banknote", "banknote", true},
    {"creditcard", "creditcard", true},
    {"dollarsign", "dollarsign.circle", true},
    {"percent", "percent", false},
    {"bitcoinsign", "bitcoinsign.circle", true},
    {"tray", "tray", true},
    {"shield", "shield", true},
    {"listBullet", "list.bullet.rectangle.portrait", true},
    {"listClipboard", "list.clipboard", true},
    {"doc", "doc", true},
    {"chartBar", "chart.bar", true},
    {"chart", "chart.line.uptrend.xyaxis", false},
    {"building", "building.columns", true},
    {"briefcase", "briefcase", true},
    {"house", "house", true},
    {"car", "car", true},
    {"archivebox", "archivebox", true},
    {"laptopcomputer", "laptopcomputer", false},
    {"storefront", "storefront", true},
    {"graduationcap", "graduationcap", true},
    {"stroller", "stroller", true},
    {"backpack", "backpack", true},
    {"crown", "crown", true},
    {"chartPie", "chart.pie", true},
    {"scalemass", "scalemass", true},
    {"safe", "lock", true},
    {"binoculars", "binoculars", true},
    {"hourglass", "hourglass", false},
    {"trophy", "trophy", true},
    {"wallet", "wallet.bifold", true},
    {"key", "key", true},
    {"powerplug", "powerplug", true},
    {"antenna", "antenna.radiowaves.left.and.right", false},
    {"cpu", "cpu", true},
    {"building2", "building.2", true},
    {"tree", "tree", true},
    {"atom", "atom", false},
    {"stethoscope", "stethoscope", false},
    {"bed", "bed.double", true},
    {"lightbulb", "lightbulb", true},
    {"fork.knife", "fork.knife", false},
    {"cup", "cup.and.saucer", true},
    {"cart", "cart", true},
    {"bag", "bag", true},
    {"washer", "washer", true},
    {"hammer", "hammer", true},
    {"wrench", "wrench", true},
    {"sparkles", "sparkles", false},
    {"pawprint", "pawprint", true},
    {"tshirt", "tshirt", true},
    {"scissors", "scissors", false},
    {"umbrella", "umbrella", true},
    {"flame", "flame", true},
    {"snowflake", "snowflake", false},
    {"basket", "basket", true},
    {"wrenchScrewdriver", "wrench.and.screwdriver", true},
    {"waterbottle", "waterbottle", true},
    {"wineglass", "wineglass", true},
    {"fryingPan", "frying.pan", true},
    {"carrot", "carrot", true},
    {"birthdayCake", "birthday.cake", true},
    {"popcorn", "popcorn", true},
    {"takeoutbag", "takeoutbag.and.cup.and.straw", true},
    {"dog", "dog", true},
    {"cat", "cat", true},
    {"bird", "bird", true},
    {"tortoise", "tortoise", true},
    {"sun", "sun.max", true},
    {"moon", "moon", true},
    {"cloudRain", "cloud.rain", true},
    {"rainbow", "rainbow", false},
    {"phone", "phone", true},
    {"wifi", "wifi", false},
    {"cloud", "cloud", true},
    {"drop", "drop", true},
    {"newspaper", "newspaper", true},
    {"envelope", "envelope", true},
    {"person", "person", true},
    {"person2", "person.2", true},
    {"figureWalk", "figure.walk", false},
    {"figureChild", "figure.and.child.holdinghands", false},
    {"faceSmiling", "face.smiling", true},
    {"figure2", "figure.2", false},
    {"figureFamily", "figure.2.and.child.holdinghands", false},
    {"figureSeated", "figure.seated.side", false},
    {"figureWalkMotion", "figure.walk.motion", false},
    {"handWave", "hand.wave", true},
    {"handTap", "hand.tap", true},
    {"handThumbsup", "hand.thumbsup", true},
    {"accessibility", "accessibility", false},
    {"bus", "bus", true},
    {"airplane", "airplane", false},
    {"fuelpump", "fuelpump", true},
    {"bicycle", "bicycle", false},
    {"parkingsign", "parkingsign", false},
    {"motorcycle", "motorcycle", true},
    {"sailboat", "sailboat", true},
    {"suitcase", "suitcase", true},
    {"mappin", "mappin", false},
    {"map", "map", true},
    {"ferry", "ferry", true},
    {"tent", "tent", true},
    {"signpost", "signpost.right", true},
    {"beachUmbrella", "beach.umbrella", true},
    {"tram", "tram", true},
    {"heart", "heart", true},
    {"cross", "cross.case", true},
    {"pills", "pills", true},
    {"dumbbell", "dumbbell", true},
    {"heartText", "heart.text.square", true},
    {"moonZzz", "moon.zzz", true},
    {"figureRun", "figure.run", false},
    {"figureSkiing", "figure.skiing.downhill", false},
    {"figureStrength", "figure.strengthtraining.traditional", false},
    {"figureSwim", "figure.pool.swim", false},
    {"figureDance", "figure.dance", false},
    {"figureMindBody", "figure.mind.and.body", false},
    {"figureCrossCountry", "figure.skiing.crosscountry", false},
    {"figureHiking", "figure.hiking", false},
    {"figureTaichi", "figure.taichi", false},
    {"figureCycling", "figure.outdoor.cycle", false},
    {"figureRoll", "figure.roll", false},
    {"figureCooldown", "figure.cooldown", false},
    {"figureFishing", "figure.fishing", false},
    {"baseball", "baseball", true},
    {"basketball", "basketball", true},
    {"football", "football", true},
    {"tennisRacket", "tennis.racket", false},
    {"medal", "medal", true},
    {"soccerball", "soccerball", false},
    {"flagCheckered", "flag.checkered", false},
    {"book", "book", true},
    {"pencil", "pencil", false},
    {"desktopcomputer", "desktopcomputer", false},
    {"tv", "tv", true},
    {"gamecontroller", "gamecontroller", true},
    {"music", "music.note", false},
    {"film", "film", true},
    {"camera", "camera", true},
    {"playRectangle", "play.rectangle", true},
    {"theatermasks", "theatermasks", true},
    {"headphones", "headphones", false},
    {"ticket", "ticket", true},
    {"paintpalette", "paintpalette", true},
    {"pianokeys", "pianokeys", false},
    {"movieclapper", "movieclapper", true},
    {"musicQuarternote", "music.quarternote.3", false},
    {"musicNoteList", "music.note.list", false},
    {"microphone", "microphone", true},
    {"guitars", "guitars", true},
    {"quote", "quote.opening", false},
    {"noteText", "note.text", false},
    {"speaker", "speaker.wave.2", true},
    {"cameraAperture", "camera.aperture", false},
    {"bubbles", "bubble.left.and.bubble.right", true},
    {"video", "video", true},
    {"photo", "photo", true},
    {"pencilScribble", "pencil.and.scribble", false},
    {"paintbrush", "paintbrush", true},
    {"folder", "folder", true},
    {"shippingbox", "shippingbox", true},
    {"bookmark", "bookmark", true},
    {"flag", "flag", true},
    {"pin", "pin", true},
    {"paperclip", "paperclip", false},
    {"link", "link", false},
    {"leaf", "leaf", true},
    {"globe", "globe", true},
    {"star", "star", true},
    {"gift", "gift", true},
    {"scribble", "scribble.variable", false},
    {"handRaised", "hand.raised", true},
    {"mountain", "mountain.2", true},
    {"booksVertical", "books.vertical", true},
    {"functionSymbol", "function", false},
    {"puzzlepiece", "puzzlepiece", true},
    {"balloon", "balloon.2", true},
    {"macwindow", "macwindow.badge.plus", false},
    {"handsClap", "hands.clap", true},
    {"fireworks", "fireworks", false},
    {"paperplane", "paperplane", true},
    {"hexagongrid", "circle.hexagongrid", true},
}};

constexpr std::array<SymbolSetting, kSymbolSettingCount> makeAll() {
    std::array<SymbolSetting, kSymbolSettingCount> all{};
    for (std::size_t i = 0; i < kSymbolSettingCount; ++i) {
        all[i] = static_cast<SymbolSetting>(i);
    }
    return all;
}

constexpr std::array<SymbolSetting, kSymbolSettingCount> kAll = makeAll();

const SymbolInfo& info(SymbolSetting symbol) {
    return kSymbols[static_cast<std::size_t>(symbol)];
}

} // namespace

const std::array<SymbolSetting, kSymbolSettingCount>& allSymbolSettings() {
    return kAll;
}

const std::vector<SymbolSetting>& symbolChoices() {
    static const std::vector<SymbolSetting> choices(kAll.begin() + kSystemSymbolCount, kAll.end());
    return choices;
}

std::string_view code(SymbolSetting symbol) {
    return info(symbol).code;
}

std::optional<SymbolSetting> symbolSettingFromCode(std::string_view text) {
    return caseForCode<SymbolSetting>(kSymbols, text, &SymbolInfo::code);
}

SymbolSetting parseSymbolSetting(std::string_view text) {
    return parseCode("SymbolSetting", text, symbolSettingFromCode);
}

std::string_view sf(SymbolSetting symbol) {
    return info(symbol).sf;
}

bool hasFilledVariant(SymbolSetting symbol) {
    return info(symbol).hasFill;
}

std::string sfFill(SymbolSetting symbol) {
    std::string name(info(symbol).sf);
    if (info(symbol).hasFill) {
        name += ".fill";
    }
    return name;
}

SymbolAvailability availability(SymbolSetting symbol) {
    return static_cast<std::size_t>(symbol) < kSystemSymbolCount ? SymbolAvailability::system
                                                                 : SymbolAvailability::pickable;
}

} // namespace tallyfern
