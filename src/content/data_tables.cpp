/*
 * Copies fixed tables of text and time pairs into list_char and list_time. Each setup function
 * names one table and append() does the copying, so the functions differ only in their data. The
 * tables run in playback order, with times that rise or stay equal from entry to entry. The copy
 * adds to whatever the lists already hold and leaves char_idx_max alone, so clearing the lists
 * beforehand and counting them afterwards is up to the caller.
 */
#include <array>
#include <cstddef>
#include <string_view>

#include "content/data.h"

// The six song tables. Each time is the second of audio playback at which the entry is due,
// stored as the exact single-precision value the recordings were timed with; the literals are
// the shortest decimals that convert back to those floats.

namespace {

// One row of a table. The text is a view of a string literal, which lives as long as the program,
// so the constexpr tables need no allocation of their own. This type is local to the file and
// separate from SongCatalog::Entry.
struct Entry {
  std::string_view text;
  float time;
};

// Adds a whole table behind the existing entries, with N deduced from the array's type. Both lists
// get one element per row, so if they were the same length before, index i still names one text
// and its time afterwards. Calling it twice without clearing would make the times jump back: after
// the 55.678 that ends the first table below, a second copy would start again at 6.478.
template <std::size_t N>
void append(const std::array<Entry, N>& table, std::vector<std::string>& list_char,
            std::vector<float>& list_time) {
  // Room is asked for on top of the current size, so the loop does not reallocate even when the
  // lists already hold entries.
  list_char.reserve(list_char.size() + N);
  list_time.reserve(list_time.size() + N);
  for (const Entry& entry : table) {
    // Builds an owned std::string from the view. The conversion is explicit, which is why this is
    // emplace_back and not push_back.
    list_char.emplace_back(entry.text);
    list_time.push_back(entry.time);
  }
}

// Three passes of 30 letters plus three closing codes make 93. The basic step is 0.4 s and some
// letters are held for 0.8 s, such as F at 8.878 until G at 9.678. A pass lasts 16 s, so A falls
// at 6.478, 22.478 and 38.478. The declared count has to match the rows: too many rows do not
// compile, while too few leave entries at the end with an empty text and time 0, which append()
// would copy as well.
constexpr std::array<Entry, 93> kAbcSpanishMexicanFast = {{
    {"images/letters/A", 6.478f},      {"images/letters/B", 6.8780003f},  {"images/letters/C", 7.2780004f},
    {"images/letters/CH", 7.6780005f}, {"images/letters/D", 8.078f},      {"images/letters/E", 8.478f},
    {"images/letters/F", 8.877999f},   {"images/letters/G", 9.6779995f},  {"images/letters/H", 10.077999f},
    {"images/letters/I", 10.477999f},  {"images/letters/J", 10.877998f},  {"images/letters/K", 11.277998f},
    {"images/letters/L", 11.677998f},  {"images/letters/LL", 12.077997f}, {"images/letters/M", 12.877997f},
    {"images/letters/N", 13.277997f},  {"images/letters/NN", 13.677997f}, {"images/letters/O", 14.477997f},
    {"images/letters/P", 14.877996f},  {"images/letters/Q", 15.277996f},  {"images/letters/R", 16.077995f},
    {"images/letters/RR", 16.477995f}, {"images/letters/S", 16.877995f},  {"images/letters/T", 17.677994f},
    {"images/letters/U", 18.077993f},  {"images/letters/V", 18.477993f},  {"images/letters/W", 19.277992f},
    {"images/letters/X", 20.077991f},  {"images/letters/Y", 20.87799f},   {"images/letters/Z", 21.67799f},
    {"images/letters/A", 22.47799f},   {"images/letters/B", 22.877989f},  {"images/letters/C", 23.277988f},
    {"images/letters/CH", 23.677988f}, {"images/letters/D", 24.077988f},  {"images/letters/E", 24.477987f},
    {"images/letters/F", 24.877987f},  {"images/letters/G", 25.677986f},  {"images/letters/H", 26.077986f},
    {"images/letters/I", 26.477985f},  {"images/letters/J", 26.877985f},  {"images/letters/K", 27.277985f},
    {"images/letters/L", 27.677984f},  {"images/letters/LL", 28.077984f}, {"images/letters/M", 28.877983f},
    {"images/letters/N", 29.277983f},  {"images/letters/NN", 29.677982f}, {"images/letters/O", 30.477982f},
    {"images/letters/P", 30.877981f},  {"images/letters/Q", 31.27798f},   {"images/letters/R", 32.07798f},
    {"images/letters/RR", 32.47798f},  {"images/letters/S", 32.877983f},  {"images/letters/T", 33.677982f},
    {"images/letters/U", 34.077984f},  {"images/letters/V", 34.477985f},  {"images/letters/W", 35.277985f},
    {"images/letters/X", 36.077984f},  {"images/letters/Y", 36.877983f},  {"images/letters/Z", 37.677982f},
    {"images/letters/A", 38.47798f},   {"images/letters/B", 38.877983f},  {"images/letters/C", 39.277985f},
    {"images/letters/CH", 39.677986f}, {"images/letters/D", 40.077988f},  {"images/letters/E", 40.47799f},
    {"images/letters/F", 40.87799f},   {"images/letters/G", 41.67799f},   {"images/letters/H", 42.07799f},
    {"images/letters/I", 42.477993f},  {"images/letters/J", 42.877995f},  {"images/letters/K", 43.277996f},
    {"images/letters/L", 43.677998f},  {"images/letters/LL", 44.078f},    {"images/letters/M", 44.878f},
    {"images/letters/N", 45.278f},     {"images/letters/NN", 45.678f},    {"images/letters/O", 46.478f},
    {"images/letters/P", 46.878002f},  {"images/letters/Q", 47.278004f},  {"images/letters/R", 48.078003f},
    {"images/letters/RR", 48.478004f}, {"images/letters/S", 48.878006f},  {"images/letters/T", 49.678005f},
    {"images/letters/U", 50.078007f},  {"images/letters/V", 50.47801f},   {"images/letters/W", 51.278008f},
    {"images/letters/X", 52.078007f},  {"images/letters/Y", 52.878006f},  {"images/letters/Z", 53.678005f},
    {"CODE:AVATAR", 54.478004f},       {"CODE:NOTES", 54.478004f},        {"CODE:CLEAR", 55.678005f},
}};

constexpr std::array<Entry, 63> kAbcSpanishMexicanSlow = {{
    {"images/letters/A", 9.61f},       {"images/letters/B", 10.21f},      {"images/letters/C", 10.81f},
    {"images/letters/CH", 11.410001f}, {"images/letters/D", 12.010001f},  {"images/letters/E", 12.610002f},
    {"images/letters/F", 13.210002f},  {"images/letters/G", 14.410002f},  {"images/letters/H", 15.010002f},
    {"images/letters/I", 15.6100025f}, {"images/letters/J", 16.210003f},  {"images/letters/K", 16.810003f},
    {"images/letters/L", 17.410004f},  {"images/letters/LL", 18.010004f}, {"images/letters/M", 19.210005f},
    {"images/letters/N", 19.810005f},  {"images/letters/NN", 20.410006f}, {"images/letters/O", 21.610006f},
    {"images/letters/P", 22.210007f},  {"images/letters/Q", 22.810007f},  {"images/letters/R", 24.010008f},
    {"images/letters/RR", 24.610008f}, {"images/letters/S", 25.210009f},  {"images/letters/T", 26.41001f},
    {"images/letters/U", 27.01001f},   {"images/letters/V", 27.61001f},   {"images/letters/W", 28.81001f},
    {"images/letters/X", 30.010012f},  {"images/letters/Y", 31.210012f},  {"images/letters/Z", 32.41001f},
    {"images/letters/A", 33.610012f},  {"images/letters/B", 34.21001f},   {"images/letters/C", 34.81001f},
    {"images/letters/CH", 35.410007f}, {"images/letters/D", 36.010006f},  {"images/letters/E", 36.610004f},
    {"images/letters/F", 37.210003f},  {"images/letters/G", 38.410004f},  {"images/letters/H", 39.010002f},
    {"images/letters/I", 39.61f},      {"images/letters/J", 40.21f},      {"images/letters/K", 40.809998f},
    {"images/letters/L", 41.409996f},  {"images/letters/LL", 42.009995f}, {"images/letters/M", 43.209995f},
    {"images/letters/N", 43.809994f},  {"images/letters/NN", 44.409992f}, {"images/letters/O", 45.609993f},
    {"images/letters/P", 46.20999f},   {"images/letters/Q", 46.80999f},   {"images/letters/R", 48.00999f},
    {"images/letters/RR", 48.60999f},  {"images/letters/S", 49.209988f},  {"images/letters/T", 50.40999f},
    {"images/letters/U", 51.009987f},  {"images/letters/V", 51.609985f},  {"images/letters/W", 52.809986f},
    {"images/letters/X", 54.009987f},  {"images/letters/Y", 55.209988f},  {"images/letters/Z", 56.40999f},
    {"CODE:AVATAR", 57.60999f},        {"CODE:NOTES", 57.60999f},         {"CODE:CLEAR", 58.80999f},
}};

// Three passes of 26 letters, a CODE:NOTES after each of the first two and three closing codes
// make 83. L to P run at 0.2 s a step, half the usual 0.4 s. The first pass is not an exact copy
// of the others: G to H takes 0.85 s there and 0.8 s later on, so the passes start 12.85 s and
// then 12.8 s apart, at 6.501, 19.351 and 32.151. Shifting one pass by a constant therefore does
// not reproduce all three.
constexpr std::array<Entry, 83> kAbcGermanEnglishFast = {{
    {"images/letters/A", 6.501f},     {"images/letters/B", 6.901f},     {"images/letters/C", 7.301f},
    {"images/letters/D", 7.701f},     {"images/letters/E", 8.101f},     {"images/letters/F", 8.500999f},
    {"images/letters/G", 8.900999f},  {"images/letters/H", 9.750999f},  {"images/letters/I", 10.150999f},
    {"images/letters/J", 10.550999f}, {"images/letters/K", 10.950998f}, {"images/letters/L", 11.350998f},
    {"images/letters/M", 11.550998f}, {"images/letters/N", 11.750998f}, {"images/letters/O", 11.950997f},
    {"images/letters/P", 12.150997f}, {"images/letters/Q", 12.950997f}, {"images/letters/R", 13.350997f},
    {"images/letters/S", 13.750997f}, {"images/letters/T", 14.150996f}, {"images/letters/U", 14.550996f},
    {"images/letters/V", 14.950995f}, {"images/letters/W", 15.350995f}, {"images/letters/X", 16.150995f},
    {"images/letters/Y", 16.950994f}, {"images/letters/Z", 17.750994f}, {"CODE:NOTES", 18.150993f},
    {"images/letters/A", 19.350994f}, {"images/letters/B", 19.750994f}, {"images/letters/C", 20.150993f},
    {"images/letters/D", 20.550993f}, {"images/letters/E", 20.950993f}, {"images/letters/F", 21.350992f},
    {"images/letters/G", 21.750992f}, {"images/letters/H", 22.550991f}, {"images/letters/I", 22.95099f},
    {"images/letters/J", 23.35099f},  {"images/letters/K", 23.75099f},  {"images/letters/L", 24.15099f},
    {"images/letters/M", 24.35099f},  {"images/letters/N", 24.550991f}, {"images/letters/O", 24.750992f},
    {"images/letters/P", 24.950993f}, {"images/letters/Q", 25.750992f}, {"images/letters/R", 26.150991f},
    {"images/letters/S", 26.550991f}, {"images/letters/T", 26.95099f},  {"images/letters/U", 27.35099f},
    {"images/letters/V", 27.75099f},  {"images/letters/W", 28.15099f},  {"images/letters/X", 28.950989f},
    {"images/letters/Y", 29.750988f}, {"images/letters/Z", 30.550987f}, {"CODE:NOTES", 30.950987f},
    {"images/letters/A", 32.150986f}, {"images/letters/B", 32.550987f}, {"images/letters/C", 32.95099f},
    {"images/letters/D", 33.35099f},  {"images/letters/E", 33.75099f},  {"images/letters/F", 34.150993f},
    {"images/letters/G", 34.550995f}, {"images/letters/H", 35.350994f}, {"images/letters/I", 35.750996f},
    {"images/letters/J", 36.150997f}, {"images/letters/K", 36.551f},    {"images/letters/L", 36.951f},
    {"images/letters/M", 37.151f},    {"images/letters/N", 37.351f},    {"images/letters/O", 37.551003f},
    {"images/letters/P", 37.751003f}, {"images/letters/Q", 38.551003f}, {"images/letters/R", 38.951004f},
    {"images/letters/S", 39.351006f}, {"images/letters/T", 39.751007f}, {"images/letters/U", 40.15101f},
    {"images/letters/V", 40.55101f},  {"images/letters/W", 40.95101f},  {"images/letters/X", 41.75101f},
    {"images/letters/Y", 42.55101f},  {"images/letters/Z", 43.35101f},  {"CODE:AVATAR", 43.75101f},
    {"CODE:NOTES", 43.75101f},        {"CODE:CLEAR", 44.95101f},
}};

// Two passes of 26 letters, one CODE:NOTES between them and three closing codes make 56. The usual
// step is 0.6 s, and L to P take 0.3 s each. The second A comes 19.2 s after the first, at 28.83,
// and CODE:CLEAR comes another 19.2 s later, at 48.03, where a third pass would have begun.
constexpr std::array<Entry, 56> kAbcGermanEnglishSlow = {{
    {"images/letters/A", 9.63f},      {"images/letters/B", 10.2300005f}, {"images/letters/C", 10.830001f},
    {"images/letters/D", 11.430001f}, {"images/letters/E", 12.030002f},  {"images/letters/F", 12.630002f},
    {"images/letters/G", 13.230002f}, {"images/letters/H", 14.430002f},  {"images/letters/I", 15.030003f},
    {"images/letters/J", 15.630003f}, {"images/letters/K", 16.230003f},  {"images/letters/L", 16.830004f},
    {"images/letters/M", 17.130003f}, {"images/letters/N", 17.430002f},  {"images/letters/O", 17.730001f},
    {"images/letters/P", 18.03f},     {"images/letters/Q", 19.230001f},  {"images/letters/R", 19.830002f},
    {"images/letters/S", 20.430002f}, {"images/letters/T", 21.030003f},  {"images/letters/U", 21.630003f},
    {"images/letters/V", 22.230003f}, {"images/letters/W", 22.830004f},  {"images/letters/X", 24.030005f},
    {"images/letters/Y", 25.230005f}, {"images/letters/Z", 26.430006f},  {"CODE:NOTES", 27.030006f},
    {"images/letters/A", 28.830006f}, {"images/letters/B", 29.430006f},  {"images/letters/C", 30.030006f},
    {"images/letters/D", 30.630007f}, {"images/letters/E", 31.230007f},  {"images/letters/F", 31.830008f},
    {"images/letters/G", 32.430008f}, {"images/letters/H", 33.63001f},   {"images/letters/I", 34.230007f},
    {"images/letters/J", 34.830006f}, {"images/letters/K", 35.430004f},  {"images/letters/L", 36.030003f},
    {"images/letters/M", 36.33f},     {"images/letters/N", 36.63f},      {"images/letters/O", 36.93f},
    {"images/letters/P", 37.23f},     {"images/letters/Q", 38.43f},      {"images/letters/R", 39.03f},
    {"images/letters/S", 39.629997f}, {"images/letters/T", 40.229996f},  {"images/letters/U", 40.829994f},
    {"images/letters/V", 41.429993f}, {"images/letters/W", 42.02999f},   {"images/letters/X", 43.229992f},
    {"images/letters/Y", 44.429993f}, {"images/letters/Z", 45.629993f},  {"CODE:AVATAR", 46.229992f},
    {"CODE:NOTES", 46.229992f},       {"CODE:CLEAR", 48.02999f},
}};

// Each pass counts 1 to 10 and back down to 1, which is 20 entries; three passes, two CODE:NOTES
// between them and three closing codes make 65. Numbers are 0.4 s apart, with 1.6 s after each
// group of five, as from 5 at 8.148 to 6 at 9.748. The 10 is listed twice in a row because it ends
// the upward count at 11.348 and starts the downward one at 12.948. Passes start 12.8 s apart.
constexpr std::array<Entry, 65> k123Fast = {{
    {"images/numbers/1", 6.548f},      {"images/numbers/2", 6.948f},      {"images/numbers/3", 7.348f},
    {"images/numbers/4", 7.748f},      {"images/numbers/5", 8.148f},      {"images/numbers/6", 9.748f},
    {"images/numbers/7", 10.148f},     {"images/numbers/8", 10.547999f},  {"images/numbers/9", 10.947999f},
    {"images/numbers/10", 11.347999f}, {"images/numbers/10", 12.947999f}, {"images/numbers/9", 13.347999f},
    {"images/numbers/8", 13.747998f},  {"images/numbers/7", 14.147998f},  {"images/numbers/6", 14.547997f},
    {"images/numbers/5", 16.147997f},  {"images/numbers/4", 16.547997f},  {"images/numbers/3", 16.947996f},
    {"images/numbers/2", 17.347996f},  {"images/numbers/1", 17.747995f},  {"CODE:NOTES", 18.147995f},
    {"images/numbers/1", 19.347996f},  {"images/numbers/2", 19.747995f},  {"images/numbers/3", 20.147995f},
    {"images/numbers/4", 20.547995f},  {"images/numbers/5", 20.947994f},  {"images/numbers/6", 22.547995f},
    {"images/numbers/7", 22.947994f},  {"images/numbers/8", 23.347994f},  {"images/numbers/9", 23.747993f},
    {"images/numbers/10", 24.147993f}, {"images/numbers/10", 25.747993f}, {"images/numbers/9", 26.147993f},
    {"images/numbers/8", 26.547993f},  {"images/numbers/7", 26.947992f},  {"images/numbers/6", 27.347992f},
    {"images/numbers/5", 28.947992f},  {"images/numbers/4", 29.347992f},  {"images/numbers/3", 29.747992f},
    {"images/numbers/2", 30.147991f},  {"images/numbers/1", 30.54799f},   {"CODE:NOTES", 30.94799f},
    {"images/numbers/1", 32.14799f},   {"images/numbers/2", 32.547993f},  {"images/numbers/3", 32.947994f},
    {"images/numbers/4", 33.347996f},  {"images/numbers/5", 33.747997f},  {"images/numbers/6", 35.347996f},
    {"images/numbers/7", 35.747997f},  {"images/numbers/8", 36.148f},     {"images/numbers/9", 36.548f},
    {"images/numbers/10", 36.948f},    {"images/numbers/10", 38.548f},    {"images/numbers/9", 38.948f},
    {"images/numbers/8", 39.348003f},  {"images/numbers/7", 39.748005f},  {"images/numbers/6", 40.148006f},
    {"images/numbers/5", 41.748005f},  {"images/numbers/4", 42.148006f},  {"images/numbers/3", 42.548008f},
    {"images/numbers/2", 42.94801f},   {"images/numbers/1", 43.34801f},   {"CODE:AVATAR", 43.748013f},
    {"CODE:NOTES", 43.748013f},        {"CODE:CLEAR", 44.948013f},
}};

// Two passes of 20 numbers, one CODE:NOTES between them and two closing codes make 43. The step is
// 0.6 s and the pause between groups of five is 2.4 s, as from 5 at 12.01 to 6 at 14.41. The
// second pass starts 19.2 s after the first, at 28.81.
constexpr std::array<Entry, 43> k123Slow = {{
    {"images/numbers/1", 9.61f},       {"images/numbers/2", 10.21f},      {"images/numbers/3", 10.81f},
    {"images/numbers/4", 11.410001f},  {"images/numbers/5", 12.010001f},  {"images/numbers/6", 14.410002f},
    {"images/numbers/7", 15.010002f},  {"images/numbers/8", 15.6100025f}, {"images/numbers/9", 16.210003f},
    {"images/numbers/10", 16.810003f}, {"images/numbers/10", 19.210003f}, {"images/numbers/9", 19.810003f},
    {"images/numbers/8", 20.410004f},  {"images/numbers/7", 21.010004f},  {"images/numbers/6", 21.610004f},
    {"images/numbers/5", 24.010004f},  {"images/numbers/4", 24.610004f},  {"images/numbers/3", 25.210005f},
    {"images/numbers/2", 25.810005f},  {"images/numbers/1", 26.410006f},  {"CODE:NOTES", 27.010006f},
    {"images/numbers/1", 28.810005f},  {"images/numbers/2", 29.410006f},  {"images/numbers/3", 30.010006f},
    {"images/numbers/4", 30.610006f},  {"images/numbers/5", 31.210007f},  {"images/numbers/6", 33.61001f},
    {"images/numbers/7", 34.210007f},  {"images/numbers/8", 34.810005f},  {"images/numbers/9", 35.410004f},
    {"images/numbers/10", 36.010002f}, {"images/numbers/10", 38.410004f}, {"images/numbers/9", 39.010002f},
    {"images/numbers/8", 39.61f},      {"images/numbers/7", 40.21f},      {"images/numbers/6", 40.809998f},
    {"images/numbers/5", 43.21f},      {"images/numbers/4", 43.809998f},  {"images/numbers/3", 44.409996f},
    {"images/numbers/2", 45.009995f},  {"images/numbers/1", 45.609993f},  {"CODE:AVATAR", 46.20999f},
    {"CODE:NOTES", 46.20999f},
}};

}  // namespace

// Starting from empty lists, the passes begin at indexes 0, 30 and 60, and the codes sit at 90 to
// 92. CODE:AVATAR and CODE:NOTES share the time 54.478, so only their place in the list puts one
// before the other; sorting by time would need to be stable to keep that.
void Data::setupAbcSpanishMexicanFast() { append(kAbcSpanishMexicanFast, list_char, list_time); }

// Starting from empty lists, the second pass begins at index 30 and the closing codes take 60 to
// 62.
void Data::setupAbcSpanishMexicanSlow() { append(kAbcSpanishMexicanSlow, list_char, list_time); }

// Starting from empty lists, CODE:NOTES lands at indexes 26 and 53, between the passes, and again
// at 81 among the closing codes. The same code therefore turns up several times in one song, and
// finding it does not mean that the end is reached.
void Data::setupAbcGermanEnglishFast() { append(kAbcGermanEnglishFast, list_char, list_time); }

// Starting from empty lists, index 26 holds the CODE:NOTES between the passes, the second A
// follows at 27 and the closing codes take 53 to 55.
void Data::setupAbcGermanEnglishSlow() { append(kAbcGermanEnglishSlow, list_char, list_time); }

// Starting from empty lists, indexes 9 and 10 both hold the sprite path for 10, with times 1.6 s
// apart. Equal neighbouring texts are separate entries, so removing duplicates would lose a beat.
void Data::setup123Fast() { append(k123Fast, list_char, list_time); }

// Starting from empty lists, the second count begins at index 21 and the last two entries, 41 and
// 42, share the time 46.21.
void Data::setup123Slow() { append(k123Slow, list_char, list_time); }
