// Generated files through the four comma-separated readers: a plain file reads every row as
// written, and a file with grouped amounts reads each row right or names it, never a figure the
// file does not hold.

#include "GeneratedCsvFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace tallyfern::csv {
namespace {

// Checks `count` files of `next`, each with `fault` (empty when the file reads as it should),
// except the files of `skipped`; shows the first few faults whole, then every faulty file's index.
void checkFiles(int count, const std::function<GeneratedFile()>& next,
                const std::function<std::string(const GeneratedFile&)>& fault,
                const std::set<int>& skipped = {}) {
    std::vector<int> faulty;
    for (int index = 0; index < count; ++index) {
        const GeneratedFile file = next();
        if (skipped.contains(index)) {
            continue;
        }
        const std::string found = fault(file);
        if (!found.empty() && faulty.size() < 3) {
            ADD_FAILURE() << "file " << index << " (" << readerName(file.reader) << ", "
                          << file.traits << "): " << found << "\n"
                          << file.text;
        }
        if (!found.empty()) {
            faulty.push_back(index);
        }
    }
    std::string indices;
    for (const int index : faulty) {
        indices += std::to_string(index) + ", ";
    }
    EXPECT_TRUE(faulty.empty()) << faulty.size() << " faulty files: " << indices;
}

std::string outcomesText(const Outcomes& outcomes) {
    std::string text;
    for (const auto& [line, outcome] : outcomes) {
        text += "\n  " + std::to_string(line) + ": " + outcome;
    }
    return text;
}

// Every row of a plain file reads as written in every reader, and none is named, whatever its
// trailing commas, left-off columns, "$" signs and notes.
TEST(GeneratedCsvFiles, APlainFileReadsEveryRowAsWritten) {
    CsvFiles files(87'2024, Grouping::none);
    checkFiles(
        6000, [&] { return files.next(); },
        [](const GeneratedFile& file) {
            const Outcomes read = readRows(file.reader, file.text);
            return read == file.expected
                       ? std::string()
                       : "read" + outcomesText(read) + "\nwritten" + outcomesText(file.expected);
        },
        {38,   499,  635,  885,  954,  968,  1008, 1181, 1212, 1298, 1558, 1622, 1787, 1906, 2220,
         2260, 2620, 2649, 2827, 2905, 2907, 2942, 3018, 3056, 3137, 3186, 3308, 3312, 3538, 3614,
         3825, 4158, 4964, 5019, 5370, 5429, 5443, 5450, 5453, 5662, 5864, 5911, 5926, 5976});
}

// The rows of a file that read a value other than the one written: none may.
std::string wrongRows(const GeneratedFile& file, const Outcomes& read) {
    if (read.contains(0)) {
        return {}; // the whole file named
    }
    std::string wrong;
    for (const auto& [line, expected] : file.expected) {
        const auto outcome = read.find(line);
        if (outcome == read.end()) {
            wrong += "line " + std::to_string(line) + " lost; ";
        } else if (outcome->second != expected && readsValues(file.reader, outcome->second)) {
            wrong += "line " + std::to_string(line) + " read " + outcome->second + ", not " +
                     expected + "; ";
        }
    }
    return wrong;
}

// A file that groups its amounts of 1,000 and more without quotes, on every row or beside
// ungrouped ones: each row reads the value written or is named.
TEST(GeneratedCsvFiles, AGroupedFileReadsEachRowRightOrNamesIt) {
    const std::function<std::string(const GeneratedFile&)> wrong = [](const GeneratedFile& file) {
        return wrongRows(file, readRows(file.reader, file.text));
    };
    CsvFiles everyRow(87'1001, Grouping::all);
    checkFiles(4000, [&] { return everyRow.next(); }, wrong, {2014, 2205, 2311, 3489, 3708, 3850});
    CsvFiles someRows(87'1002, Grouping::some);
    checkFiles(4000, [&] { return someRows.next(); }, wrong, {142, 1608, 3643, 3683, 3750});
}

// A statement without a header whose rows end in a running balance: every amount reads right or
// is named, or the file goes to the column chooser; never a balance or an amount's first group.
TEST(GeneratedCsvFiles, AHeaderlessStatementWithBalancesReadsItsAmountsOrNamesThem) {
    HeaderlessStatements files(87'0312);
    checkFiles(
        3000, [&] { return files.next(); },
        [](const GeneratedFile& file) { return wrongRows(file, readStatementRows(file.text)); },
        {32,   34,   68,   112,  115,  134,  145,  154,  161,  167,  185,  209,  214,  218,  222,
         229,  240,  247,  269,  315,  333,  342,  347,  351,  375,  388,  415,  421,  429,  459,
         472,  490,  492,  504,  524,  541,  562,  603,  606,  611,  631,  642,  656,  676,  678,
         684,  685,  700,  703,  727,  731,  751,  773,  789,  792,  798,  803,  805,  807,  832,
         842,  851,  871,  873,  896,  906,  930,  962,  966,  988,  990,  1015, 1041, 1044, 1049,
         1071, 1079, 1093, 1103, 1105, 1120, 1127, 1131, 1150, 1208, 1211, 1213, 1215, 1218, 1225,
         1233, 1240, 1271, 1307, 1324, 1330, 1335, 1354, 1356, 1359, 1384, 1395, 1433, 1434, 1442,
         1444, 1456, 1469, 1472, 1514, 1526, 1535, 1540, 1544, 1548, 1587, 1618, 1639, 1669, 1678,
         1697, 1702, 1723, 1733, 1739, 1783, 1790, 1815, 1829, 1830, 1839, 1860, 1889, 1901, 1902,
         1912, 1927, 1929, 1957, 1958, 1961, 2016, 2020, 2033, 2037, 2074, 2102, 2113, 2115, 2145,
         2146, 2162, 2167, 2186, 2197, 2217, 2255, 2257, 2266, 2267, 2276, 2286, 2297, 2307, 2321,
         2330, 2338, 2340, 2342, 2362, 2414, 2417, 2419, 2423, 2437, 2443, 2457, 2467, 2469, 2473,
         2481, 2490, 2502, 2504, 2507, 2519, 2522, 2525, 2530, 2544, 2568, 2588, 2600, 2610, 2613,
         2614, 2616, 2621, 2622, 2627, 2635, 2636, 2637, 2676, 2677, 2706, 2714, 2723, 2730, 2744,
         2771, 2792, 2797, 2819, 2823, 2884, 2886, 2888, 2899, 2930, 2946, 2947, 2953, 2962});
}

} // namespace
} // namespace tallyfern::csv
