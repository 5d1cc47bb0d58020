// Reading an XML data file of about 10 MB into its struct with vex_input_file, against parsing
// the same file with plain Expat under the same settings (GBK forced through the same
// unknown-encoding handler, the same chunked reads). The doubled file shows how the time grows.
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

// One parse of the same file by Expat alone, with the settings of the data input's parser: the
// same unknown-encoding handler forcing GBK and the same chunked reads.
bool ParsePlain(const std::string& path) {
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUnknownEncodingHandler(parser, vex_xml_gbk_encoding_handler, nullptr);
  XML_SetEncoding(parser, "GBK");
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
  for (auto _ : state) {
    if (!ParsePlain(data.path(multiple))) state.SkipWithError("expat failed");
  }
  state.SetBytesProcessed(
      static_cast<std::int64_t>(state.iterations() * FileSize(data.path(multiple))));
}

BENCHMARK(BM_VexInputFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainExpat)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(1.0);

double Milliseconds(const std::function<void()>& run) {
  const auto start = std::chrono::steady_clock::now();
  run();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

struct Paired {
  double input_ms;  // fastest read
  double plain_ms;  // fastest plain parse
  double ratio;     // median of the ratios of the pairs
};

// Reads and plain parses in alternation, so that a slow phase of a shared machine weighs on
// both sides of a pair alike.
Paired ComparePaired(int multiple, int pairs) {
  Fixture& data = Data();
  std::vector<double> ratios;
  Paired result{1e300, 1e300, 0};
  for (int i = 0; i < pairs; ++i) {
    const double input = Milliseconds([&] { ReadTable(data, multiple); });
    const double plain = Milliseconds([&] { ParsePlain(data.path(multiple)); });
    result.input_ms = std::min(result.input_ms, input);
    result.plain_ms = std::min(result.plain_ms, plain);
    ratios.push_back(input / plain);
  }
  std::sort(ratios.begin(), ratios.end());
  result.ratio = ratios[ratios.size() / 2];
  return result;
}

void PrintComparison(int pairs) {
  const Paired once = ComparePaired(1, pairs);
  const Paired twice = ComparePaired(2, pairs);
  std::printf(
      "\n%d alternating pairs per file (fastest times, median of the pair ratios)\n"
      "file of %.1f MB (%d rows): vex_input_file %.1f ms, plain Expat %.1f ms, ratio %.2f\n"
      "doubled file of %.1f MB: vex_input_file %.1f ms (x%.2f), plain Expat %.1f ms (x%.2f), "
      "ratio %.2f\n",
      pairs, FileSize(Data().path(1)) / 1048576.0, Data().rows(1), once.input_ms, once.plain_ms,
      once.ratio, FileSize(Data().path(2)) / 1048576.0, twice.input_ms,
      twice.input_ms / once.input_ms, twice.plain_ms, twice.plain_ms / once.plain_ms, twice.ratio);
}

}  // namespace

// --pairs=N sets the alternating pairs of the comparison (9); --pairs=1 with
// --benchmark_filter='^$' is one read and one plain parse of each file, the run to give callgrind.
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
  benchmark::RunSpecifiedBenchmarks();
  PrintComparison(pairs);
  benchmark::Shutdown();
  return 0;
}
