#pragma once
// The list of hard levels, read once when the project scope starts: the JSON record stored under
// "prefs_saved_hard_levels" (written there by the remote configuration), or the default list when
// the key is absent or empty. A list fetched during a run is stored for the next start and changes
// nothing until then, so a level never changes its theme or banner halfway through a run.
//
// A stored value that does not read as the record ({"levels": [int, ...]}) is not trusted in part:
// the default list is used and one error line says what was wrong with the stored text.
#include <string_view>
#include <vector>

#include "contracts/IHardLevelController.h"
#include "platform/container/Lifecycle.h"

namespace Tolva::Platform {
class IPreferences;
}

namespace Tolva::Glimmer {

class HardLevelController final : public IHardLevelController, public Tolva::Platform::IInitializable {
public:
    static constexpr const char* PREFS_SAVED_HARD_LEVELS = "prefs_saved_hard_levels";
    // 384 levels, ascending, from 38 to 2004.
    static constexpr std::string_view DEFAULT_REMOTE_LEVELS =
        R"({"levels":[38,43,49,53,60,67,73,82,87,97,101,109,115,122,126,129,133,138,144,148,152,155,160,164,168,173,176,183,187,192,195,204,210,212,216,223,228,234,237,241,244,247,253,257,261,265,269,273,278,281,286,290,294,297,300,303,308,314,318,323,329,336,340,345,351,356,361,366,376,380,386,392,396,401,410,415,419,425,431,439,443,448,452,457,466,468,474,481,489,495,498,504,510,515,518,523,528,536,540,546,550,556,564,569,576,583,588,592,602,608,614,621,626,632,639,646,653,658,666,670,675,680,685,692,698,704,709,716,723,729,735,741,746,752,758,764,768,772,778,781,787,791,796,799,803,810,815,822,826,833,838,842,846,850,857,861,867,872,879,883,889,893,899,906,911,917,922,927,932,938,943,950,956,960,964,968,973,978,982,989,993,1000,1008,1011,1014,1020,1024,1027,1031,1036,1041,1046,1051,1055,1060,1065,1069,1075,1082,1088,1094,1103,1107,1115,1121,1126,1131,1136,1141,1148,1152,1157,1163,1173,1177,1184,1188,1194,1198,1202,1207,1214,1218,1226,1235,1239,1244,1249,1253,1256,1258,1266,1274,1284,1291,1295,1296,1300,1302,1306,1312,1320,1321,1324,1332,1337,1343,1345,1350,1357,1360,1364,1369,1375,1384,1389,1393,1398,1402,1406,1411,1417,1421,1425,1435,1440,1446,1452,1456,1460,1465,1469,1474,1477,1481,1487,1495,1500,1506,1509,1514,1522,1527,1530,1534,1541,1547,1555,1560,1566,1570,1574,1579,1583,1590,1595,1602,1605,1611,1616,1621,1624,1632,1636,1641,1645,1651,1654,1660,1666,1671,1677,1679,1684,1690,1695,1702,1710,1715,1720,1723,1732,1736,1742,1744,1748,1755,1759,1763,1768,1774,1777,1784,1789,1792,1797,1804,1809,1814,1818,1825,1828,1831,1832,1839,1842,1847,1851,1853,1858,1865,1866,1870,1876,1880,1886,1889,1891,1898,1900,1902,1905,1913,1918,1922,1929,1933,1936,1943,1945,1950,1953,1958,1966,1970,1972,1978,1982,1986,1992,1993,1996,2001,2004]})";

    struct RemoteData {
        std::vector<int> levels;
    };

    explicit HardLevelController(Tolva::Platform::IPreferences& prefs) : _prefs(prefs) {}

    // Reads the list in force for this run.
    void Initialize() override;
    bool IsHardLevel(int levelId) const override;

    // The record in `text`, or the default list (with an error line when `text` is not empty).
    static RemoteData ReadRemoteData(std::string_view text);
    static const RemoteData& DefaultRemoteData();
    const std::vector<int>& pHardLevels() const { return _hardLevels; }

private:
    Tolva::Platform::IPreferences& _prefs;
    std::vector<int> _hardLevels;  // sorted
};

}  // namespace Tolva::Glimmer
