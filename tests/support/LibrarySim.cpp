#include "tests/support/LibrarySim.h"
#include "tests/support/Paths.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "state/Types.h"
#include "tests/rig/TimeLimits.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

const TestDevice14 kDevices[] = {
    {"16F84", "p16f84", 1024, 1, 2, 1, {12, 140, 0, 0}, {79, 207, 0, 0}, 2, true},
    {"16F628A", "p16f628a", 2048, 1, 4, 3, {32, 160, 288, 0}, {111, 239, 335, 0}, 2, true},
    {"16F877A", "p16f877a", 8192, 4, 4, 3, {32, 160, 272, 400}, {111, 239, 367, 495}, 3, true},
    {"16F873A", "p16f873a", 4096, 2, 4, 3, {32, 160, 272, 400}, {127, 239, 367, 495}, 3, true},
    {"16F88", "p16f88", 4096, 2, 4, 3, {32, 160, 272, 400}, {111, 239, 367, 495}, 2, true},
    {"12F675", "p12f675", 1024, 1, 2, 1, {32, 160, 0, 0}, {95, 223, 0, 0}, 1, true},
};


// Runs a program with an argument vector in `dir`, its output to `outPath`.
int Run(const std::vector<std::string>& argv, const std::string& dir, const std::string& outPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid;
  int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void AddRow(LibraryContext& ctx, const std::string& name, std::uint32_t address, std::uint8_t kind) {
  ctx.variables.push_back({name, address, TC_BYTE, 0, kind, false});
}

} // namespace

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

const TestDevice14& Device14(const std::string& name) {
  for (const TestDevice14& d : kDevices)
    if (d.name == name) return d;
  throw std::runtime_error("no test device " + name);
}

LibraryTestFolder::LibraryTestFolder() {
  std::string pattern = (fs::temp_directory_path() / "tavrin_lib_XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp");
  path_ = pattern;
}

LibraryTestFolder::~LibraryTestFolder() {
  std::error_code ec;
  fs::remove_all(path_, ec);
}

LibraryContext MakeContext14(const TestDevice14& d, const std::string& folder, int xtal) {
  const std::string inc = folder + "/INC";
  fs::create_directories(inc);
  {
    std::ofstream kqd(inc + "/P" + d.name + ".kqd");
    kqd << " NOLIST\n #include \"" << d.gpsimName << ".inc\"\n LIST\n";
  }
  const fs::path source = fs::path(TAVRIN_SOURCE_DIR) / "inc";
  for (const char* name : {"REG_LD14.INC", "FL14SC.INC", "FP32_CORE.INC", "DIV32_SRC.INC"})
    if (fs::exists(source / name)) fs::copy_file(source / name, fs::path(inc) / name);

  LibraryContext ctx;
  ctx.libraryPath = folder + "/PROG.QMZ";
  ctx.compilerFolder = folder;
  ctx.sourceFiles = {folder + "/PROG.BAS"};
  ctx.banner = ";**** test banner\n";
  ctx.deviceName = d.name;
  ctx.codeSize = d.codeSize;
  ctx.pages = d.pages;
  ctx.ramBanks = d.ramBanks;
  ctx.actualBanks = d.actualBanks;
  for (int i = 0; i < 4; ++i) {
    ctx.bankStart[i] = d.bankStart[i];
    ctx.bankEnd[i] = d.bankEnd[i];
  }
  ctx.flash = d.flash;
  ctx.xtal = xtal;
  if (d.portClass == 1) {
    ctx.lowPinPort = ctx.highPinPort = "GPIO";
  } else if (d.portClass >= 3) {
    ctx.highPinPort = "PORTC";
  }
  for (auto [name, address] : {std::pair{"INDF", 0}, {"TMR0", 1}, {"PCL", 2}, {"STATUS", 3},
                               {"FSR", 4}, {"PCLATH", 10}, {"INTCON", 11}, {"OPTION_REG", 129}})
    AddRow(ctx, name, address, 1);
  if (d.portClass == 1) {
    AddRow(ctx, "GPIO", 5, 1);
  } else {
    AddRow(ctx, "PORTA", 5, 1);
    AddRow(ctx, "PORTB", 6, 1);
    if (d.portClass >= 3) AddRow(ctx, "PORTC", 7, 1);
  }
  std::uint32_t address = d.bankStart[0];
  for (const char* name : {"GEN", "GENH", "GEN2", "GEN2H", "ZQ0", "ZQ0H", "ZQ1", "ZQ1H", "ZQ3",
                           "ZQ3H", "ZQ4", "QMZ#RND", "QMZ#RNDH"})
    AddRow(ctx, name, address++, kKindSystemVariable);
  return ctx;
}

AsmResult AssembleWithLibrary(const std::string& folder, const std::string& program) {
  {
    std::ofstream asmFile(folder + "/PROG.ASM");
    asmFile << "\tNOLIST\n #include \"" << folder << "/PROG.QMZ\"\n\tLIST\n"
            << "\t__config _WDT_OFF\n"
            << program << "\n\tEND\n";
  }
  AsmResult result;
  const std::string out = folder + "/gpasm.out";
  const int rc = Run({"gpasm", "-i", "-w", "2", "-I", folder + "/INC", "PROG.ASM"}, folder, out);
  result.ok = rc == 0;
  result.messages = ReadFile(out);
  result.codPath = folder + "/PROG.cod";
  // The symbol table of the listing: "NAME   0000000A".
  std::istringstream lst(ReadFile(folder + "/PROG.lst"));
  std::string line;
  bool table = false;
  while (std::getline(lst, line)) {
    if (line.rfind("SYMBOL TABLE", 0) == 0) table = true;
    if (!table) continue;
    std::istringstream fields(line);
    std::string name, value;
    if (fields >> name >> value && value.size() == 8 && std::isxdigit(static_cast<unsigned char>(value[0]))) {
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      result.symbols[name] = static_cast<std::uint32_t>(std::stoul(value, nullptr, 16));
    }
  }
  return result;
}

std::string RunGpsim(const AsmResult& assembled, const std::vector<std::string>& script) {
  const std::string dir = fs::path(assembled.codPath).parent_path().string();
  {
    std::ofstream stc(dir + "/run.stc");
    for (const std::string& line : script) stc << line << "\n";
    stc << "quit\n";
  }
  const std::string out = dir + "/gpsim.out";
  Run({"timeout", rig::kGpsimTimeLimitSeconds, "gpsim", "-i", "-S", "disable", "-I", "run.stc", "-s", "PROG.cod"}, dir, out);
  return ReadFile(out);
}

std::vector<std::uint64_t> MarkedValues(const std::string& output, const std::string& tag) {
  std::vector<std::uint64_t> values;
  std::istringstream in(output);
  std::string line;
  bool armed = false;
  const std::string marker = "@@@" + tag;
  while (std::getline(in, line)) {
    if (line.find(marker) != std::string::npos && line.find("echo") == std::string::npos) {
      armed = true;
      continue;
    }
    if (!armed || line.find(" = ") == std::string::npos) continue;
    std::string value = line.substr(line.rfind(' ') + 1);
    int base = 10;
    if (value.rfind("0x", 0) == 0) {
      value = value.substr(2);
      base = 16;
    } else if (!value.empty() && value[0] == '$') {
      value = value.substr(1);
      base = 16;
    }
    values.push_back(std::stoull(value, nullptr, base));
    armed = false;
  }
  return values;
}

std::vector<std::string> BreakAndPrintCycles(const std::vector<std::string>& labels) {
  std::vector<std::string> script = {"break c 50000000"};
  for (const std::string& label : labels) script.push_back("break e " + label);
  for (std::size_t i = 0; i < labels.size(); ++i) {
    script.push_back("run");
    script.push_back("echo @@@cyc");
    script.push_back("cycles");
  }
  return script;
}
