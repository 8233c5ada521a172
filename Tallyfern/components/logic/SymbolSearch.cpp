/*
 * Finds picker symbols by plain substring search over a fixed table of keyword texts. The table is
 * written with symbol names, which are resolved once, on first use, into a map from setting to
 * text; later lookups read that map. A search normalises the query, then walks symbolChoices() and
 * keeps the symbols whose text contains it. The choices, not the table, therefore decide what can
 * be found and in which order, and a choice missing from the table shows up only when the trimmed
 * query is empty.
 */
#include "Tallyfern/components/logic/SymbolSearch.h"

#include "Model/Records/UnicodeText.h"

#include <string>
#include <unordered_map>
#include <utility>

namespace tallyfern {

namespace {

// Keyed by the stored name of the symbol, in offering order.
constexpr std::pair<std::string_view, std::string_view> kKeywords[] = {
    {"chart", "chart stock market graph line trend growth"},
    {"building", "building bank institution office column"},
    {"briefcase", "briefcase work job career salary business"},
    {"house", "house home property real estate mortgage"},
    {"car", "car vehicle auto automobile drive"},
    {"archivebox", "archive box storage records files keep"},
    {"laptopcomputer", "laptop computer tech work freelance device"},
    {"storefront", "storefront shop store retail small business"},
    {"graduationcap", "graduation cap school education tuition student"},
    {"stroller", "stroller baby child infant family care"},
    {"backpack", "backpack school bag travel hiking"},
    {"crown", "crown king queen royal premium luxury"},
    {"chartPie", "chart pie allocation portfolio share split"},
    {"scalemass", "scale mass weight balance legal justice"},
    {"safe", "safe vault savings secure deposit reserve"},
    {"binoculars", "binoculars watch search explore outlook"},
    {"hourglass", "hourglass time wait deadline timer"},
    {"trophy", "trophy award prize win goal achievement"},
    {"wallet", "wallet billfold money cash pocket purse"},
    {"key", "key lock rent access security subscription"},
    {"powerplug", "power plug electricity utility energy bill"},
    {"antenna", "antenna radio broadcast signal cable internet"},
    {"cpu", "cpu chip processor computer hardware tech"},
    {"building2", "building apartment city office rental tower"},
    {"tree", "tree nature garden yard park"},
    {"atom", "atom science physics research lab"},
    {"stethoscope", "stethoscope doctor health medical insurance"},
    {"bed", "bed sleep hotel lodging bedroom"},
    {"lightbulb", "lightbulb idea electricity light utility"},
    {"fork.knife", "fork knife dining restaurant food meal"},
    {"cup", "cup coffee tea cafe drink"},
    {"cart", "cart shopping grocery store purchase buy"},
    {"bag", "bag shopping retail clothes purchase"},
    {"washer", "washer laundry appliance cleaning household"},
    {"hammer", "hammer tools repair renovation construction"},
    {"wrench", "wrench repair maintenance service fix"},
    {"sparkles", "sparkles magic clean new special"},
    {"pawprint", "pawprint pet animal vet paw"},
    {"tshirt", "tshirt clothes clothing apparel fashion"},
    {"scissors", "scissors haircut salon barber cut"},
    {"umbrella", "umbrella insurance rain cover protection"},
    {"flame", "flame fire heating gas hot"},
    {"snowflake", "snowflake winter cold cooling air conditioning"},
    {"basket", "basket grocery market produce food"},
    {"wrenchScrewdriver", "wrench screwdriver tools repair maintenance"},
    {"waterbottle", "water bottle drink hydration sport"},
    {"wineglass", "wine glass drinks bar alcohol dinner"},
    {"fryingPan", "frying pan cooking kitchen meals"},
    {"carrot", "carrot vegetable food grocery healthy produce"},
    {"birthdayCake", "birthday cake party celebration gift"},
    {"popcorn", "popcorn movies cinema snack entertainment"},
    {"takeoutbag", "takeout bag delivery food meal"},
    {"dog", "dog pet animal puppy vet"},
    {"cat", "cat pet animal kitten vet"},
    {"bird", "bird pet animal nature"},
    {"tortoise", "tortoise slow steady pet animal"},
    {"sun", "sun summer weather solar energy"},
    {"moon", "moon night evening sleep"},
    {"cloudRain", "cloud rain weather rainy day fund"},
    {"rainbow", "rainbow color pride hope weather"},
    {"phone", "phone mobile cell telephone plan bill"},
    {"wifi", "wifi internet wireless network service"},
    {"cloud", "cloud storage online service subscription"},
    {"drop", "drop water utility bill liquid"},
    {"newspaper", "newspaper news magazine subscription press"},
    {"envelope", "envelope mail letter post budget"},
    {"person", "person individual self user owner"},
    {"person2", "person two people couple partner"},
    {"figureWalk", "figure walk walking person step"},
    {"figureChild", "figure child kid children family"},
    {"faceSmiling", "face smiling happy smile joy"},
    {"figure2", "figure two people pair couple"},
    {"figureFamily", "figure family household parents kids"},
    {"figureSeated", "figure seated sitting rest chair"},
    {"figureWalkMotion", "figure walk motion commute move"},
    {"handWave", "hand wave hello greeting"},
    {"handTap", "hand tap touch press"},
    {"handThumbsup", "hand thumbs up like approve good"},
    {"accessibility", "accessibility access disability care support"},
    {"bus", "bus transit commute public transport"},
    {"airplane", "airplane flight travel trip vacation"},
    {"fuelpump", "fuel pump gas petrol car"},
    {"bicycle", "bicycle bike cycling commute"},
    {"parkingsign", "parking sign car garage fee"},
    {"motorcycle", "motorcycle motorbike vehicle ride"},
    {"sailboat", "sailboat boat sailing yacht water"},
    {"suitcase", "suitcase travel luggage trip vacation"},
    {"mappin", "map pin location place address"},
    {"map", "map travel navigation trip route"},
    {"ferry", "ferry boat ship transit water"},
    {"tent", "tent camping outdoors trip"},
    {"signpost", "signpost direction road sign way"},
    {"beachUmbrella", "beach umbrella vacation holiday summer"},
    {"tram", "tram train rail transit commute"},
    {"heart", "heart love health charity donation"},
    {"cross", "cross medical hospital health care"},
    {"pills", "pills medicine pharmacy prescription health"},
    {"dumbbell", "dumbbell gym fitness workout weights"},
    {"heartText", "heart text health record wellness"},
    {"moonZzz", "moon zzz sleep rest night"},
    {"figureRun", "figure run running jog fitness"},
    {"figureSkiing", "figure skiing ski snow winter sport"},
    {"figureStrength", "figure strength training gym weights"},
    {"figureSwim", "figure swim swimming pool sport"},
    {"figureDance", "figure dance dancing class fun"},
    {"figureMindBody", "figure mind body yoga wellness"},
    {"figureCrossCountry", "figure cross country ski trail"},
    {"figureHiking", "figure hiking hike trail outdoors"},
    {"figureTaichi", "figure taichi martial arts balance"},
    {"figureCycling", "figure cycling bike ride sport"},
    {"figureRoll", "figure roll wheelchair mobility"},
    {"figureCooldown", "figure cooldown stretch rest"},
    {"figureFishing", "figure fishing fish hobby outdoors"},
    {"baseball", "baseball sport ball game team"},
    {"basketball", "basketball sport ball court team"},
    {"football", "football sport ball game team"},
    {"tennisRacket", "tennis racket sport court club"},
    {"medal", "medal award prize winner achievement"},
    {"soccerball", "soccer ball sport team league"},
    {"flagCheckered", "flag checkered race finish motorsport"},
    {"book", "book reading library education"},
    {"pencil", "pencil write edit school supplies"},
    {"desktopcomputer", "desktop computer office tech work"},
    {"tv", "tv television streaming cable shows"},
    {"gamecontroller", "game controller gaming video games console"},
    {"music", "music songs streaming audio"},
    {"film", "film movie cinema streaming"},
    {"camera", "camera photo photography hobby"},
    {"playRectangle", "play video streaming service watch"},
    {"theatermasks", "theater masks drama show tickets arts"},
    {"headphones", "headphones music audio listening podcast"},
    {"ticket", "ticket event concert admission pass"},
    {"paintpalette", "paint palette art hobby color"},
    {"pianokeys", "piano keys music lessons instrument"},
    {"movieclapper", "movie clapper film production cinema"},
    {"musicQuarternote", "music note song melody"},
    {"musicNoteList", "music note list playlist songs"},
    {"microphone", "microphone podcast voice recording"},
    {"guitars", "guitars music instrument lessons band"},
    {"quote", "quote speech words text citation"},
    {"noteText", "note text memo writing"},
    {"speaker", "speaker sound audio volume"},
    {"cameraAperture", "camera aperture lens photography"},
    {"bubbles", "bubbles soap bath clean fun"},
    {"video", "video camera recording film"},
    {"photo", "photo picture image gallery"},
    {"pencilScribble", "pencil scribble sketch draw notes"},
    {"paintbrush", "paintbrush painting art decorate"},
    {"folder", "folder file organize directory group"},
    {"shippingbox", "shipping box package delivery parcel"},
    {"bookmark", "bookmark saved favorite mark"},
    {"flag", "flag marker goal country"},
    {"pin", "pin pinned mark keep"},
    {"paperclip", "paperclip attachment clip document"},
    {"link", "link chain connection url"},
    {"leaf", "leaf nature green eco plant"},
    {"globe", "globe world international travel web"},
    {"star", "star favorite rating special"},
    {"gift", "gift present birthday holiday donation"},
    {"scribble", "scribble doodle note sketch"},
    {"handRaised", "hand raised stop question volunteer"},
    {"mountain", "mountain peak hiking outdoors summit"},
    {"booksVertical", "books vertical library reading study"},
    {"functionSymbol", "function symbol math formula calculation"},
    {"puzzlepiece", "puzzle piece game hobby fit"},
    {"balloon", "balloon party celebration birthday"},
    {"macwindow", "mac window app software screen"},
    {"handsClap", "hands clap applause cheer bravo"},
    {"fireworks", "fireworks celebration new year party"},
    {"paperplane", "paper plane send message mail"},
    {"hexagongrid", "hexagon grid pattern honeycomb network cell"},
};

// Turns the table into a map on the first call and hands out the same map afterwards. The mapped
// views point at the string literals of kKeywords, which live as long as the program, so the map
// copies no text; a row whose text came from a temporary string would leave a dangling view here.
const std::unordered_map<SymbolSetting, std::string_view>& keywordMap() {
    // A function-local static is initialised once even when several threads make the first call
    // together. Building inside a lambda lets the finished map be const, so later lookups only
    // read it and need no lock.
    static const auto map = [] {
        std::unordered_map<SymbolSetting, std::string_view> result;
        // A row's name has to be one that symbolSettingFromCode knows, which need not be the
        // enumerator's spelling: the table has "fork.knife", while the enumerator is forkKnife. A
        // name that does not resolve is skipped without any error, and its symbol is left with no
        // keywords, so a changed code needs its row changed too. emplace does not overwrite, so if
        // two rows resolved to one symbol, the earlier text would stay.
        for (const auto& [name, keywords] : kKeywords)
            if (const auto symbol = symbolSettingFromCode(name))
                result.emplace(*symbol, keywords);
        return result;
    }();
    return map;
}

} // namespace

std::string_view symbolKeywords(SymbolSetting symbol) {
    const auto& map = keywordMap();
    // Uses find because operator[] would insert a missing symbol, which the const map rules out.
    const auto found = map.find(symbol);
    // An empty view stands for a symbol without a row. searchSymbols relies on that: a non-empty
    // needle is never found in an empty text, so such a symbol is skipped without a separate test.
    return found == map.end() ? std::string_view() : found->second;
}

// Does one map lookup and one substring test per choice. For " Gym " the needle becomes "gym",
// which is in the texts of dumbbell and figureStrength, and these come back in the order
// symbolChoices() lists them. No ranking is applied, so a whole-word hit has no advantage: "cat"
// finds the cat, but also graduationcap through "education" and airplane through "vacation".
std::vector<SymbolSetting> searchSymbols(std::string_view query) {
    // The substring test compares bytes exactly and the table is lower-case, so without
    // lower-casing "Bank" would match nothing. Only the ends are trimmed; a double space between
    // two words stays and matches no text, since the table separates words by single spaces. The
    // table is also plain ASCII, so a needle still holding an accented letter finds nothing.
    const std::string needle = unicode_text::lowercased(unicode_text::trimmingSpacesAndTabs(query));
    // A query of nothing but spaces and tabs lands here as well. The loop below would reach the
    // same list, as an empty needle is found at position 0 of any text, but only after looking up
    // each choice.
    if (needle.empty())
        return symbolChoices();
    std::vector<SymbolSetting> found;
    // The needle has to occur as one run, spaces included: "stock market" finds chart, while
    // "market stock" finds nothing, though both words are in that text. Walking the choices rather
    // than the map keeps the result in a fixed order, which an unordered_map does not offer.
    for (const auto symbol : symbolChoices())
        if (symbolKeywords(symbol).find(needle) != std::string_view::npos)
            found.push_back(symbol);
    return found;
}

} // namespace tallyfern
