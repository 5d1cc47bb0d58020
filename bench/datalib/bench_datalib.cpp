// Reading an XML data file of about 10 MB into its struct with vex_input_file, against parsing
// the same file with plain Expat in the same chunked reads, under each of the two settings the
// data input may use: GBK forced through the same unknown-encoding handler, and Expat's own
// ISO-8859-1 decoder, which the input uses for this file (same code points, less work). The
// doubled file shows how the time grows.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "CheckedBenchmarks.h"
#include "metalib_builder.h"
#include "vex_internal.h"

namespace {

constexpr int kMaxRows = 400000;
constexpr std::size_t kTargetBytes = 10u << 20;

// Rows of a table, the struct that one XML data file holds.
std::vector<std::uint8_t> TableMetalib() {
  vex_build::MetalibBuilder lib("Bench");
  lib.Macro("LEVEL_MAX", 99);
  auto& row = lib.Struct("Row");
  row.Add("id", VEX_TYPE_INT);
  row.Add("level", VEX_TYPE_UINT);
  row.Add("name", VEX_TYPE_STRING).Size(24);
  row.Add("score", VEX_TYPE_FLOAT);
  row.Add("ratio", VEX_TYPE_DOUBLE);
  row.Add("flags", VEX_TYPE_SMALLINT).Count(4);
  row.Add("when", VEX_TYPE_DATETIME);
  auto& table = lib.Struct("Table");
  table.Add("count", VEX_TYPE_INT);
  table.Add("rows", "Row").Count(kMaxRows).Refer("count");
  return lib.Build();
}

std::string RowXml(int i) {
  // The name holds GBK bytes ("\xD6\xD0\xCE\xC4") that pass through unchanged.
  return "<rows><id>" + std::to_string(i) + "</id><level>" +
         (i % 7 == 0 ? std::string("LEVEL_MAX") : std::to_string(i % 90)) +
         "</level><name>\xD6\xD0\xCE\xC4-" + std::to_string(i) + "</name><score>" +
         std::to_string(i % 1000) + ".5</score><ratio>0." + std::to_string(i % 977) +
         "</ratio><flags>1 2 " + std::to_string(i % 13) + " 4</flags><when>2010-06-" +
         std::to_string(10 + i % 19) + " 23:59:59</when></rows>\n";
}

// Writes a table file of rows * multiple rows, where rows fills about kTargetBytes.
std::string WriteTable(const std::string& path, int multiple, int* row_count) {
  static int rows_for_target = 0;
  if (rows_for_target == 0) {
    std::size_t bytes = 0;
    while (bytes < kTargetBytes) bytes += RowXml(rows_for_target++).size();
  }
  *row_count = rows_for_target * multiple;
  std::string body;
  for (int i = 0; i < *row_count; ++i) body += RowXml(i);
  std::ofstream out(path, std::ios::binary);
  out << "<?xml version=\"1.0\" encoding=\"GBK\"?>\n<Table>\n<count>" << *row_count << "</count>\n"
      << body << "</Table>\n";
  return path;
}

class Fixture {
 public:
  Fixture() {
    char pattern[] = "/tmp/vex_bench_XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    image_ = TableMetalib();
    if (vex_load_metalib_memory(&lib_, image_.data(), image_.size()) != 0) {
      throw std::runtime_error("metalib refused");
    }
    meta_ = vex_get_meta_by_name(lib_, "Table");
    for (int multiple : {1, 2}) {
      int rows = 0;
      paths_[multiple] =
          WriteTable(dir_ + "/table" + std::to_string(multiple) + ".xml", multiple, &rows);
      rows_[multiple] = rows;
    }
    buffer_.resize(static_cast<std::size_t>(vex_get_meta_size(meta_)));
  }
  ~Fixture() {
    vex_free_lib(&lib_);
    for (const auto& path : paths_) std::remove(path.second.c_str());
    rmdir(dir_.c_str());
  }

  const std::string& path(int multiple) const { return paths_.at(multiple); }
  int rows(int multiple) const { return rows_.at(multiple); }
  const vex_meta* meta() const { return meta_; }
  std::vector<char>& buffer() { return buffer_; }

 private:
  std::string dir_;
  std::vector<std::uint8_t> image_;
  vex_metalib* lib_ = nullptr;
  const vex_meta* meta_ = nullptr;
  std::map<int, std::string> paths_;
  std::map<int, int> rows_;
  std::vector<char> buffer_;
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

std::size_t FileSize(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  return static_cast<std::size_t>(in.tellg());
}

// One read of the table file into its struct; 0 or the error code.
int ReadTable(Fixture& data, int multiple) {
  vex_host_data host{data.buffer().data(), static_cast<std::int32_t>(data.buffer().size())};
  const int result = vex_input_file(data.meta(), &host, data.path(multiple).c_str(), 0,
                                    VEX_XML_FORMAT_MEMBER_NAME);
  benchmark::DoNotOptimize(host.size);
  return result;
}

enum class Decoder { kGbkHandler, kLatin1 };

// One parse of the same file by Expat alone, in the data input's chunked reads: GBK forced
// through the same unknown-encoding handler, or ISO-8859-1 forced.
bool ParsePlain(const std::string& path, Decoder decoder) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (decoder == Decoder::kGbkHandler) {
    XML_SetUnknownEncodingHandler(parser, vex_xml_gbk_encoding_handler, nullptr);
    XML_SetEncoding(parser, "GBK");
  } else {
    XML_SetEncoding(parser, "ISO-8859-1");
  }
  std::FILE* stream = std::fopen(path.c_str(), "rb");
  bool ok = stream != nullptr;
  while (ok) {
    void* chunk = XML_GetBuffer(parser, VEX_XML_CHUNK_SIZE);
    const std::size_t read = std::fread(chunk, 1, VEX_XML_CHUNK_SIZE, stream);
    const bool final = read < VEX_XML_CHUNK_SIZE;
    ok = XML_ParseBuffer(parser, static_cast<int>(read), final) == XML_STATUS_OK;
    if (final) break;
  }
  if (stream != nullptr) std::fclose(stream);
  XML_ParserFree(parser);
  return ok;
}

void BM_VexInputFile(benchmark::State& state) {
  Fixture& data = Data();
  const int multiple = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const int result = ReadTable(data, multiple);
    if (result != 0) state.SkipWithError(vex_error_string(result));
  }
  std::int32_t rows = 0;
  std::memcpy(&rows, data.buffer().data(), sizeof rows);
  if (rows != data.rows(multiple)) state.SkipWithError("rows were not all read");
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * FileSize(data.path(multiple))));
}

void BM_PlainExpat(benchmark::State& state) {
  Fixture& data = Data();
  const int multiple = static_cast<int>(state.range(0));
  const Decoder decoder = state.range(1) == 0 ? Decoder::kGbkHandler : Decoder::kLatin1;
  for (auto _ : state) {
    if (!ParsePlain(data.path(multiple), decoder)) state.SkipWithError("expat failed");
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * FileSize(data.path(multiple))));
}

BENCHMARK(BM_VexInputFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
// Second argument: 0 the GBK handler, 1 ISO-8859-1.
BENCHMARK(BM_PlainExpat)
    ->ArgsProduct({{1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Side {
  double fastest_ms = 1e300;
  std::vector<double> ratios;  // of the read to this side, pair by pair

  double MedianRatio() {
    std::sort(ratios.begin(), ratios.end());
    return ratios[ratios.size() / 2];
  }
};

struct Compared {
  double input_ms = 1e300;  // fastest read
  Side latin1;              // plain Expat, ISO-8859-1
  Side gbk;                 // plain Expat, the GBK handler
};

void Take(Side& side, double input_ms, double plain_ms) {
  side.fastest_ms = std::min(side.fastest_ms, plain_ms);
  side.ratios.push_back(input_ms / plain_ms);
}

// A read and a plain parse under each setting in turn, so that a slow phase of a shared machine
// weighs on all sides of a round alike.
Compared CompareInRounds(int multiple, int rounds) {
  Fixture& data = Data();
  Compared result;
  for (int i = 0; i < rounds; ++i) {
    const double input = Milliseconds([&] { ReadTable(data, multiple); });
    const double latin1 = Milliseconds([&] { ParsePlain(data.path(multiple), Decoder::kLatin1); });
    const double gbk = Milliseconds([&] { ParsePlain(data.path(multiple), Decoder::kGbkHandler); });
    result.input_ms = std::min(result.input_ms, input);
    Take(result.latin1, input, latin1);
    Take(result.gbk, input, gbk);
  }
  return result;
}

void PrintComparison(int rounds) {
  Compared once = CompareInRounds(1, rounds);
  Compared twice = CompareInRounds(2, rounds);
  std::printf(
      "\n%d rounds per file (fastest times, median of the ratios of each round)\n"
      "file of %.1f MB (%d rows): vex_input_file %.1f ms; plain Expat ISO-8859-1 %.1f ms, "
      "ratio %.2f; plain Expat GBK handler %.1f ms, ratio %.2f\n"
      "doubled file of %.1f MB: vex_input_file %.1f ms (x%.2f); plain Expat ISO-8859-1 %.1f ms "
      "(x%.2f), ratio %.2f; plain Expat GBK handler %.1f ms (x%.2f), ratio %.2f\n",
      rounds, FileSize(Data().path(1)) / 1048576.0, Data().rows(1), once.input_ms,
      once.latin1.fastest_ms, once.latin1.MedianRatio(), once.gbk.fastest_ms,
      once.gbk.MedianRatio(), FileSize(Data().path(2)) / 1048576.0, twice.input_ms,
      twice.input_ms / once.input_ms, twice.latin1.fastest_ms,
      twice.latin1.fastest_ms / once.latin1.fastest_ms, twice.latin1.MedianRatio(),
      twice.gbk.fastest_ms, twice.gbk.fastest_ms / once.gbk.fastest_ms, twice.gbk.MedianRatio());
}

}  // namespace

// --pairs=N sets the rounds of the comparison (9); --pairs=1 with --benchmark_filter='^$' is one
// read and one plain parse under each setting of each file, the run to give callgrind.
int PairsOption(int* argc, char** argv) {
  int pairs = 9;
  int kept = 1;
  for (int i = 1; i < *argc; ++i) {
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) {
      pairs = std::max(1, std::atoi(argv[i] + 8));
    } else {
      argv[kept++] = argv[i];
    }
  }
  *argc = kept;
  return pairs;
}

int main(int argc, char** argv) {
  const int pairs = PairsOption(&argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const int status = benchsupport::RunSelectedBenchmarks();
  PrintComparison(pairs);
  benchmark::Shutdown();
  return status;
}
