#include "operators/Multiplier_products.h"

#include <algorithm>
#include <set>
#include <utility>

#include "core/Symbols.h"
#include "core/SystemVariables.h"
#include "emit/Mnemonics.h"
#include "operators/Generator_names.h"

ProductFactor ProductFactor::Registers(std::vector<std::string> names) {
  ProductFactor f;
  f.bytes = static_cast<int>(names.size());
  f.registers = std::move(names);
  return f;
}

ProductFactor ProductFactor::Constant(std::uint32_t pattern) {
  ProductFactor f;
  f.constant = true;
  f.value = pattern;
  f.bytes = 4;
  return f;
}

namespace {

struct Product {
  int i = 0, j = 0; // byte i of the register factor times byte j of the other
  int place() const { return i + j; }
};

std::set<std::int32_t> Addresses(const std::vector<std::string>& names) {
  std::set<std::int32_t> addresses;
  for (const std::string& name : names) addresses.insert(GetVariableAddress(name));
  return addresses;
}

bool Share(const std::set<std::int32_t>& a, const std::set<std::int32_t>& b) {
  return std::any_of(a.begin(), a.end(), [&](std::int32_t address) { return b.count(address) != 0; });
}

std::vector<std::string> Bytes(const std::string& base, int n) {
  std::vector<std::string> names;
  for (int i = 0; i < n; ++i) names.push_back(ByteName(base, i));
  return names;
}

} // namespace

void EmitMultiplierProduct(const ProductFactor& x, const ProductFactor& y, const std::vector<std::string>& d) {
  const ProductFactor& a = x.constant ? y : x;
  const ProductFactor& b = x.constant ? x : y;
  const int n = static_cast<int>(d.size());
  auto byteOfB = [&](int j) { return b.constant ? std::to_string((b.value >> (8 * j)) & 255u) : b.registers[j]; };

  // The sum is built in place unless d shares a byte with a factor, whose
  // bytes must stay as they are until the last product has read them.
  std::vector<std::string> names = a.registers;
  if (!b.constant) names.insert(names.end(), b.registers.begin(), b.registers.end());
  std::vector<std::string> sum = d;
  if (Share(Addresses(d), Addresses(names))) {
    // The scratch bytes are told from the factors by name: a name not yet
    // declared has no address to compare.
    sum = Bytes("ZQ0", n);
    if (std::find_first_of(sum.begin(), sum.end(), names.begin(), names.end()) != sum.end()) sum = Bytes("ZQ2", n);
    for (const std::string& name : sum) EnsureSystemVariable(name);
  }

  std::vector<Product> products;
  for (int i = 0; i < a.bytes; ++i)
    for (int j = 0; j < b.bytes && i + j < n; ++j)
      if (!b.constant || ((b.value >> (8 * j)) & 255u) != 0) products.push_back({i, j});

  // Products that set two bytes no other has set yet are stored whole; the
  // one that keeps the byte already in W is preferred. The rest are added.
  std::string inW;
  std::vector<bool> set(static_cast<std::size_t>(n), false);
  std::vector<Product> stored, added;
  for (int place = 0; place < n; ++place) {
    if (set[static_cast<std::size_t>(place)]) continue;
    auto best = products.end();
    for (auto p = products.begin(); p != products.end(); ++p) {
      if (p->place() != place) continue;
      if (best == products.end() || a.registers[p->i] == inW) best = p;
    }
    if (best == products.end()) continue;
    stored.push_back(*best);
    inW = a.registers[best->i];
    set[static_cast<std::size_t>(place)] = true;
    if (place + 1 < n) set[static_cast<std::size_t>(place) + 1] = true;
    products.erase(best);
  }
  added = products;

  inW.clear();
  auto multiply = [&](const Product& p) {
    if (a.registers[p.i] != inW) EmitMovf(a.registers[p.i], 0);
    inW = a.registers[p.i];
    if (b.constant)
      EmitMullw(byteOfB(p.j));
    else
      EmitMulwf(byteOfB(p.j));
  };
  for (const Product& p : stored) {
    multiply(p);
    EmitMovff("PRODL", sum[static_cast<std::size_t>(p.place())]);
    if (p.place() + 1 < n) EmitMovff("PRODH", sum[static_cast<std::size_t>(p.place()) + 1]);
  }
  for (int place = 0; place < n; ++place)
    if (!set[static_cast<std::size_t>(place)]) EmitClrf(sum[static_cast<std::size_t>(place)]);
  // The additions that start with the byte still in W go first.
  std::stable_partition(added.begin(), added.end(), [&](const Product& p) { return a.registers[p.i] == inW; });
  for (const Product& p : added) {
    multiply(p);
    const int place = p.place();
    EmitMovf("PRODL", 0);
    inW.clear();
    EmitAddwf(sum[static_cast<std::size_t>(place)], 1);
    if (place + 1 >= n) continue;
    EmitMovf("PRODH", 0);
    EmitAddwfc(sum[static_cast<std::size_t>(place) + 1], 1);
    if (place + 2 < n) EmitMovlw("0");
    for (int q = place + 2; q < n; ++q) EmitAddwfc(sum[static_cast<std::size_t>(q)], 1);
  }
  if (sum != d)
    for (int q = 0; q < n; ++q) EmitMovff(sum[static_cast<std::size_t>(q)], d[static_cast<std::size_t>(q)]);
}
