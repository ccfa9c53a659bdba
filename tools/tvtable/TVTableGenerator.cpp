// Builds "TVTable.tbl" from readable channel plans.
//
//   ot_tvtable_generator <tables.txt> <plans folder> <output file>
//
// tables.txt lists one table per line: "<index> <antenna plan> <cable plan>"
// (plan names are file names in the plans folder without ".txt"); text after
// '#' is a comment. Every index from 0 to the highest must be listed.
//
// A plan file gives channel slots and their vision carrier in MHz:
//   <slot> <MHz>
//   range <first slot> <last slot> <MHz of first> <step MHz>
//   include <plan>
// Slots are 1..160. The output holds per table an antenna and a cable half of
// 200 little-endian int32 values in 10 kHz units; unused values are 0.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kHalfValues = 200;
constexpr int kMaxSlot = 160;

using Half = std::vector<int32_t>;

struct Failure {
  std::string message;
};

std::string StripComment(const std::string& line) {
  const auto hash = line.find('#');
  return hash == std::string::npos ? line : line.substr(0, hash);
}

int32_t TenKilohertz(double mhz) { return static_cast<int32_t>(std::lround(mhz * 100.0)); }

void SetSlot(Half& half, int slot, double mhz, const std::string& where) {
  if (slot < 1 || slot > kMaxSlot) throw Failure{where + ": slot outside 1..160"};
  if (mhz <= 0) throw Failure{where + ": frequency must be positive"};
  half[slot] = TenKilohertz(mhz);
}

void ReadPlan(const std::string& folder, const std::string& name, Half& half,
              std::set<std::string>& open) {
  if (open.count(name)) throw Failure{"plan " + name + " includes itself"};
  open.insert(name);
  const std::string path = folder + "/" + name + ".txt";
  std::ifstream in(path);
  if (!in) throw Failure{"cannot open " + path};
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::istringstream words(StripComment(line));
    std::string first;
    if (!(words >> first)) continue;
    const std::string where = path + ":" + std::to_string(number);
    if (first == "include") {
      std::string other;
      if (!(words >> other)) throw Failure{where + ": include needs a plan name"};
      ReadPlan(folder, other, half, open);
    } else if (first == "range") {
      int from = 0, to = 0;
      double mhz = 0, step = 0;
      if (!(words >> from >> to >> mhz >> step) || to < from) throw Failure{where + ": bad range"};
      for (int slot = from; slot <= to; ++slot) SetSlot(half, slot, mhz + (slot - from) * step, where);
    } else {
      double mhz = 0;
      if (!(words >> mhz)) throw Failure{where + ": expected <slot> <MHz>"};
      SetSlot(half, std::stoi(first), mhz, where);
    }
  }
  open.erase(name);
}

Half LoadPlan(const std::string& folder, const std::string& name) {
  Half half(kHalfValues, 0);
  std::set<std::string> open;
  ReadPlan(folder, name, half, open);
  return half;
}

void WriteInt(std::ostream& out, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  const char bytes[4] = {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
                         static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
  out.write(bytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: ot_tvtable_generator <tables.txt> <plans folder> <output>\n";
    return 2;
  }
  try {
    std::ifstream list(argv[1]);
    if (!list) throw Failure{std::string("cannot open ") + argv[1]};
    std::map<int, std::pair<Half, Half>> tables;
    std::string line;
    while (std::getline(list, line)) {
      std::istringstream words(StripComment(line));
      int index = -1;
      std::string antenna, cable;
      if (!(words >> index)) continue;
      if (!(words >> antenna >> cable) || index < 0 || tables.count(index)) {
        throw Failure{"bad table line: " + line};
      }
      tables[index] = {LoadPlan(argv[2], antenna), LoadPlan(argv[2], cable)};
    }
    if (tables.empty() || tables.rbegin()->first != static_cast<int>(tables.size()) - 1) {
      throw Failure{"table indexes must run from 0 without gaps"};
    }
    const std::string temporary = std::string(argv[3]) + ".tmp";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      for (const auto& [index, halves] : tables) {
        for (int32_t v : halves.first) WriteInt(out, v);
        for (int32_t v : halves.second) WriteInt(out, v);
      }
      if (!out.flush()) throw Failure{"cannot write " + temporary};
    }
    if (std::rename(temporary.c_str(), argv[3]) != 0) throw Failure{std::string("cannot write ") + argv[3]};
  } catch (const Failure& f) {
    std::cerr << "ot_tvtable_generator: " << f.message << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "ot_tvtable_generator: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
