#include "emit/CodePageFlow.h"

#include <algorithm>

#include "state/CoreRecord.h"

namespace {

// The interrupted code's page bits, as the handler entered with them.
constexpr std::uint8_t kSaved = 0x10;
// Rounds of the outer fixed point before the flow gives up on its findings.
constexpr int kMaxRounds = 64;

} // namespace

CodePageFlow::CodePageFlow(const CodePageImage& image) : core_(image.core), interruptVector_(image.interruptVector) {
  const CoreRecord& record = CoreRecordOfKind(core_);
  pageShift_ = record.pageAddressBit;
  pageBit_ = static_cast<unsigned>(record.pageBit);
  pageRegister_ = record.pageRegisterAddress;
  const auto size = static_cast<std::uint32_t>(image.words.size());
  const auto pages = static_cast<std::uint32_t>(std::min<std::int64_t>(record.PagesSpanned(size), 4));
  allPages_ = static_cast<std::uint8_t>((1u << pages) - 1);
  // The page bits the hardware looks at: a device of two pages ignores the
  // second bit.
  valueMask_ = pages <= 1 ? 0 : pages == 2 ? 1 : 3;
  if (core_ == 12 && size > 0) resetWord_ = size - 1;
  if (core_ != 14 || size <= 4) interruptVector_ = false;
  Decode(image);
  freshRounds_ = image.freshRounds;
  roundReturns_ = image.roundReturns;
  handler_.assign(size, false);
  // The vector's entry, up to its first jump: the handler's first part.
  for (std::uint32_t a = 4; interruptVector_ && a < size; ++a) {
    handler_[a] = true;
    if (ops_[a].kind == Op::Goto || ops_[a].kind == Op::Return) break;
  }
  slots_.assign(128, false);
  // The registers that keep the interrupted code's page bits are found with
  // the interrupt's effect left out: the handler itself is not interrupted.
  Settle(false);
  if (interruptVector_) {
    FindSaveRegisters();
    Settle(true);
  }
}

// Without an interrupt vector no page value stands for the interrupted
// code's bits, and every step of the trace gives the same or more values for
// more values in (a write from W gives any page where a jump may arrive, the
// constant's page elsewhere). A round's values are then the least that hold
// for its facts where no jump newly arrives at a write from W after the
// write was traced (such a write traced before gives fewer values than
// after), and the facts only grow from round to round; so a round may start
// from the values of the round before, tracing again only from the calls and
// the writes from W, and gives what a round traced from the entries gives.
// A carried round that finds a jump newly arriving at a write from W is
// traced again from the entries.
void CodePageFlow::Settle(bool interrupts) {
  const std::size_t size = ops_.size();
  const bool carry = !freshRounds_ && !interruptVector_;
  in_.assign(size, 0);
  ForgetRoutines();
  interruptReturns_ = 0;
  seen_ = 0;
  lateWrite_ = false;
  // The entries are arrived at; the other places as the flow finds a jump
  // that may arrive there (every round repeats with those found before).
  arrived_.assign(size, false);
  for (std::uint32_t entry : {0u, 4u, resetWord_})
    if (entry < size) arrived_[entry] = true;
  // The pages of the returns a computed jump that is no table may land on:
  // the heads of data tables.
  anyReturn_ = 0;
  for (std::uint32_t r = 1; r < size; ++r)
    if (ops_[r].kind == Op::Return && !handler_[r] && (IsHead(r) || ops_[r - 1].kind == Op::Return))
      anyReturn_ = static_cast<std::uint8_t>(anyReturn_ | (1u << PageOf(r)));
  for (int round = 1;; ++round) {
    bool changed = Propagate(interrupts, carry && round > 1);
    if (lateWrite_) {
      lateWrite_ = false;
      changed = Propagate(interrupts, false);
    }
    if (!changed) return;
    if (round == kMaxRounds) {
      // Never seen settle: every instruction may find the bits anywhere.
      in_.assign(size, static_cast<std::uint8_t>(allPages_ | kSaved));
      return;
    }
  }
}

void CodePageFlow::ForgetRoutines() {
  const std::size_t size = ops_.size();
  callReturns_.assign(size, 0);
  called_.assign(size, false);
  calledList_.clear();
  routineEntry_.clear();
  routineAt_.assign(size, -1);
  callers_.clear();
  body_.clear();
  bodyRow_ = (size + 63) / 64;
  links_.clear();
  owners_.assign(size, -1);
  registered_.assign(size, 0);
  bodyQueue_.clear();
}

// The registers the handler saves the page bits in: a Movwf right after it
// read the page register it entered with. And the handler's extent.
void CodePageFlow::FindSaveRegisters() {
  for (std::size_t a = 1; a < ops_.size(); ++a) {
    const Op& op = ops_[a];
    const Op& before = ops_[a - 1];
    if (op.storesW && before.readsIntoW && before.file == pageRegister_ && in_[a - 1] == kSaved)
      slots_[op.file] = true;
  }
  // The whole handler: what the vector reaches without a call.
  std::uint8_t returns = 0;
  std::vector<std::uint8_t> reached;
  if (Reach(4, returns, &reached))
    for (std::size_t a = 0; a < reached.size(); ++a) handler_[a] = handler_[a] || reached[a];
}

std::uint8_t CodePageFlow::PagesAt(std::uint32_t address) const {
  return address < in_.size() ? in_[address] : static_cast<std::uint8_t>(allPages_ | kSaved);
}

bool CodePageFlow::LeavesStraightLine(std::uint32_t address) const {
  if (address >= ops_.size()) return true;
  const Op::Kind kind = ops_[address].kind;
  return kind == Op::Goto || kind == Op::Call || kind == Op::Return || kind == Op::Computed;
}

void CodePageFlow::Decode(const CodePageImage& image) {
  const bool twelve = core_ == 12;
  const unsigned pageRegister = pageRegister_, pcl = 2, firstPageBit = pageBit_;
  const unsigned erased = CoreRecordOfKind(core_).wordMask;
  const int fileBits = CoreRecordOfKind(core_).bankShift;
  ops_.assign(image.words.size(), Op{});
  for (std::size_t a = 0; a < image.words.size(); ++a) {
    const unsigned w = image.words[a] & erased;
    Op& op = ops_[a];
    op.unwritten = w == erased;
    // The fields of the two encodings, above the file field (a register's
    // offset in its bank).
    const unsigned group = w >> (fileBits + 5);  // 0 byte, 1 bit, 2 control, 3 literal
    const unsigned f = w & ((1u << fileBits) - 1);
    const unsigned d = (w >> fileBits) & 1;
    const unsigned byteOp = (w >> (fileBits + 1)) & 0xF;
    const unsigned bitOp = (w >> (fileBits + 3)) & 3;
    const unsigned bit = (w >> fileBits) & 7;
    auto writes = [&](Op::Effect pageEffect) {
      if (f == pcl) op.kind = Op::Computed;
      else if (f == pageRegister) op.effect = pageEffect;
    };
    if (group == 0) {
      if (byteOp == 0 && d == 0) {
        if (!twelve && (w == 0x0008 || w == 0x0009)) op.kind = Op::Return;
      } else if (byteOp == 0) {
        writes(Op::FromW);
        op.storesW = f != pageRegister && f != pcl;
        op.file = static_cast<std::uint8_t>(f);
      } else if (byteOp == 1) {
        if (d == 1) writes(Op::Clear);
        else op.loadsConstant = true;  // Clrw
      } else {
        if (byteOp == 0xB || byteOp == 0xF) op.kind = Op::Skip;
        if (d == 1 && byteOp == 8) {
          if (f == pcl) op.kind = Op::Computed;  // Movf PCL,F still loads the high bits
        } else if (d == 1) {
          writes(Op::Any);
          op.relative = f == pcl && byteOp == 7;
        } else if (byteOp == 8) {
          op.readsIntoW = true;
          op.file = static_cast<std::uint8_t>(f);
        }
      }
    } else if (group == 1) {
      if (bitOp >= 2) {
        op.kind = Op::Skip;
      } else if (f == pcl) {
        op.kind = Op::Computed;
      } else if (f == pageRegister && bit >= firstPageBit && bit < firstPageBit + 2) {
        op.effect = bitOp == 1 ? Op::SetBit : Op::ClearBit;
        op.bit = static_cast<std::uint8_t>(bit - firstPageBit);
      }
    } else if (twelve && group == 2) {
      if ((w & 0xF00) == 0x800) op.kind = Op::Return;  // Retlw
      else if ((w & 0xF00) == 0x900) op.kind = Op::Call, op.literal = static_cast<std::uint16_t>(w & 0xFF);
      else op.kind = Op::Goto, op.literal = static_cast<std::uint16_t>(w & 0x1FF);
    } else if (!twelve && group == 2) {
      op.kind = (w & 0x800) ? Op::Goto : Op::Call;
      op.literal = static_cast<std::uint16_t>(w & 0x7FF);
    } else if (twelve ? (w & 0xF00) == 0xC00 : (w & 0x3C00) == 0x3000) {
      op.loadsConstant = true;  // Movlw
      op.literal = static_cast<std::uint16_t>(w & 0xFF);
    } else if (!twelve && (w & 0x3C00) == 0x3400) {
      op.kind = Op::Return;  // Retlw
    }
  }
  const auto words = static_cast<std::uint32_t>(ops_.size());
  for (const auto& [at, destination] : image.meant)
    if (at < words && (ops_[at].kind == Op::Goto || ops_[at].kind == Op::Call))
      ops_[at].meant = true, ops_[at].destination = std::min(destination, words);
  emptyTop_ = static_cast<std::uint32_t>(ops_.size());
  while (emptyTop_ > 0 && (ops_[emptyTop_ - 1].unwritten || emptyTop_ - 1 == resetWord_)) --emptyTop_;
  calls_.clear();
  fromW_.clear();
  for (std::size_t a = 0; a < ops_.size(); ++a) {
    if (ops_[a].kind == Op::Call) calls_.push_back(static_cast<std::uint32_t>(a));
    if (ops_[a].effect == Op::FromW) fromW_.push_back(static_cast<std::uint32_t>(a));
  }
  // A computed jump that adds to PCL into the table right after it (LOOKUP's
  // returns, BRANCH's jumps, the 12-bit BRANCHL's entries of three words that
  // load their page bits and jump) goes no further than the table. One that
  // loads PCL whole (Movwf PCL) may go anywhere: a data table's Retlw, the
  // return address of a software stack.
  const auto longEntry = [&](std::size_t e) {
    return twelve && e + 2 < ops_.size() && ops_[e].loadsConstant && ops_[e].kind == Op::Plain &&
           ops_[e + 1].effect == Op::FromW && ops_[e + 1].kind == Op::Plain && ops_[e + 2].kind == Op::Goto;
  };
  for (std::size_t a = 0; a < ops_.size(); ++a) {
    if (ops_[a].kind != Op::Computed || !ops_[a].relative || a + 1 >= ops_.size()) continue;
    std::size_t end = a + 1;
    if (longEntry(end)) {
      while (longEntry(end)) end += 3;
      ops_[a].stride = 3;
    } else {
      const Op::Kind entry = ops_[a + 1].kind;
      if (entry != Op::Return && entry != Op::Goto) continue;
      while (end < ops_.size() && ops_[end].kind == entry) ++end;
    }
    ops_[a].tableEnd = static_cast<std::uint32_t>(end);
  }
}

// The page values W brings into a write of the page register at `address`:
// the constant or the saved bits loaded by the instruction just before (not
// one a skip may pass over, nor where a jump may arrive), else any.
std::uint8_t CodePageFlow::FromW(std::uint32_t address) const {
  if (address == 0 || arrived_[address]) return allPages_;
  const Op& before = ops_[address - 1];
  if (address >= 2 && ops_[address - 2].kind == Op::Skip) return allPages_;
  if (before.loadsConstant) {
    const unsigned value = (before.literal >> pageBit_) & valueMask_;
    return static_cast<std::uint8_t>((1u << value) & allPages_);
  }
  if (before.readsIntoW && slots_[before.file]) return kSaved;
  return allPages_;
}

bool CodePageFlow::IsHead(std::uint32_t address) const {
  if (address == 0 || ops_[address - 1].unwritten) return true;
  const Op::Kind before = ops_[address - 1].kind;
  const bool skipped = address >= 2 && ops_[address - 2].kind == Op::Skip;
  return !skipped && (before == Op::Goto || before == Op::Return || before == Op::Computed);
}

CodePageFlow::TargetList CodePageFlow::Targets(std::uint32_t address) const {
  TargetList targets;
  const std::uint8_t held = in_[address];
  if (ops_[address].meant) {
    if (held != 0 && ops_[address].destination < ops_.size()) targets.at[targets.count++] = ops_[address].destination;
    return targets;
  }
  const std::uint8_t values = static_cast<std::uint8_t>((held & allPages_) | ((held & kSaved) ? seen_ : 0));
  for (unsigned v = 0; v < 4; ++v) {
    if (!(values & (1u << v))) continue;
    const std::uint32_t target = (v << pageShift_) | ops_[address].literal;
    if (target < ops_.size()) targets.at[targets.count++] = target;
  }
  return targets;
}

// The page values at the returns that a routine entered at `start` may reach
// without a call of its own; false when a jump leads where the code does not
// tell (a computed jump that is no table), the rest traced all the same.
bool CodePageFlow::Reach(std::uint32_t start, std::uint8_t& returns, std::vector<std::uint8_t>* visited) const {
  const auto size = static_cast<std::uint32_t>(ops_.size());
  // Each trace marks the places it reaches with its own number, so that no
  // trace clears what the one before it marked.
  if (reached_.size() != size) reached_.assign(size, 0), trace_ = 0;
  if (++trace_ == 0) {
    std::fill(reached_.begin(), reached_.end(), 0);
    trace_ = 1;
  }
  const std::uint32_t mark = trace_;
  std::vector<std::uint32_t>& stack = stack_;
  stack.assign(1, start);
  auto visit = [&](std::uint32_t a) {
    a %= size;
    if (reached_[a] != mark) {
      reached_[a] = mark;
      stack.push_back(a);
    }
  };
  reached_[start] = mark;
  bool complete = true;
  while (!stack.empty()) {
    const std::uint32_t a = stack.back();
    stack.pop_back();
    const Op& op = ops_[a];
    switch (op.kind) {
      case Op::Return:
        returns |= in_[a];
        break;
      case Op::Goto:
        for (std::uint32_t t : Targets(a))
          if (!IntoEmptyTop(t)) visit(t);
        break;
      case Op::Computed:
        if (op.tableEnd == 0) complete = false;
        for (std::uint32_t t = a + 1; t < op.tableEnd; t += op.stride) visit(t);
        break;
      case Op::Skip:
        visit(a + 2);
        visit(a + 1);
        break;
      default:
        visit(a + 1);
        break;
    }
  }
  if (visited) {
    visited->assign(size, 0);
    for (std::uint32_t a = 0; a < size; ++a) (*visited)[a] = reached_[a] == mark;
  }
  return complete;
}

// One round: the page values at every address from the facts found so far
// (the interrupt's effect, the ways in), then those facts again from the
// values. True when a fact changed. What each call returns with is found
// within the round: a called place is a routine whose body (the code it
// reaches without a call of its own) grows as the trace finds its jumps'
// destinations, and whose returns' values go to the code after each call of
// it as they grow.
bool CodePageFlow::Propagate(bool interrupts, bool carried) {
  const auto size = static_cast<std::uint32_t>(ops_.size());
  if (size == 0) return false;
  // The addresses to look at again, first in first out; each is queued once
  // at a time, so the ring of `size` places never overflows.
  queue_.resize(size);
  std::uint32_t head = 0, waiting = 0;
  std::uint8_t seen = 0;  // every page value the bits hold anywhere, as they grow
  const bool live = !roundReturns_;
  if (!carried) {
    // What the routines return with is found again with the values: a
    // value the round before found only on its way (a Goto that kept the
    // interrupted code's bits before the bits were found to hold a page
    // there too) is not kept.
    if (live) ForgetRoutines();
    // The ways in: the reset (the 12-bit core starts at its last word), the
    // interrupt, and, once the handler may change the bits, every
    // instruction it may interrupt.
    const std::uint8_t interrupted = static_cast<std::uint8_t>(interruptReturns_ & ~kSaved);
    in_.assign(size, interrupted);
    // The handler itself runs with interrupts off; no code runs in the
    // erased words to be interrupted there.
    if (interrupted != 0)
      for (std::uint32_t a = 0; a < size; ++a)
        if (handler_[a] || ops_[a].unwritten) in_[a] = 0;
    in_[resetWord_ < size ? resetWord_ : 0] |= 1;
    if (interruptVector_) in_[4] |= kSaved;
    for (std::uint32_t a = 0; a < size; ++a) seen |= static_cast<std::uint8_t>(in_[a] & allPages_);
    queued_.assign(size, 1);
    for (std::uint32_t a = 0; a < size; ++a) queue_[a] = a;
    waiting = size;
  } else {
    // The values of the round before hold; what the new facts change starts
    // at the calls (what their routines return with) and at the writes from
    // W (a jump found to arrive there).
    seen = seen_;
    queued_.assign(size, 0);
    for (const std::vector<std::uint32_t>* list : {&calls_, &fromW_})
      for (std::uint32_t a : *list)
        if (!queued_[a]) queued_[a] = 1, queue_[waiting++] = a;
  }
  std::vector<std::uint8_t>& queued = queued_;
  auto requeue = [&](std::uint32_t at) {
    if (queued[at]) return;
    queued[at] = 1;
    std::uint32_t tail = head + waiting;
    if (tail >= size) tail -= size;
    queue_[tail] = at;
    ++waiting;
  };
  auto flow = [&](std::uint32_t to, std::uint8_t value) {
    to %= size;
    if ((in_[to] | value) == in_[to]) return;
    in_[to] |= value;
    seen |= static_cast<std::uint8_t>(value & allPages_);
    requeue(to);
  };
  // A jump arrives with the page bits holding its destination's page: it
  // took its page from them.
  bool arrivedAnew = false;
  auto arrive = [&](std::uint32_t at) {
    at %= size;
    if (!arrived_[at]) {
      arrived_[at] = true, arrivedAnew = true;
      if (carried) arrivedNow_.push_back(at);
      if (carried && ops_[at].effect == Op::FromW) lateWrite_ = true;
    }
    flow(at, static_cast<std::uint8_t>(1u << PageOf(at)));
  };

  // The routines' bodies and returns.
  auto inBody = [&](std::uint32_t routine, std::uint32_t at) {
    at %= size;
    std::uint64_t& word = body_[routine * bodyRow_ + at / 64];
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    if (word & bit) return;
    word |= bit;
    links_.push_back({routine, owners_[at]});
    owners_[at] = static_cast<std::int32_t>(links_.size() - 1);
    bodyQueue_.push_back({routine, at});
  };
  // More values a routine returns with: each call of it is looked at again.
  auto returnsWith = [&](std::uint32_t routine, std::uint8_t values) {
    std::uint8_t& returns = callReturns_[routineEntry_[routine]];
    if ((returns | values) == returns) return;
    returns |= values;
    for (std::int32_t l = callers_[routine]; l >= 0; l = links_[l].next) requeue(links_[l].value);
  };
  // What the body's word at `at` adds to the routine: a return's values, a
  // jump's destinations, the words after it.
  auto traceBody = [&](std::uint32_t routine, std::uint32_t at) {
    const Op& op = ops_[at];
    switch (op.kind) {
      case Op::Return:
        returnsWith(routine, in_[at]);
        break;
      case Op::Goto:
        for (std::uint32_t t : Targets(at))
          if (!IntoEmptyTop(t)) inBody(routine, t);
        break;
      case Op::Computed:
        // One that is no table lands on an entry of a data table (a run of
        // returns): the routine returns with the page of one of those.
        if (op.tableEnd == 0) returnsWith(routine, anyReturn_);
        for (std::uint32_t t = at + 1; t < op.tableEnd; t += op.stride) inBody(routine, t);
        break;
      case Op::Skip:
        inBody(routine, at + 2);
        inBody(routine, at + 1);
        break;
      default:
        inBody(routine, at + 1);
        break;
    }
  };
  // The routine entered at a place called, made on the first call found;
  // `page` is the page of the place, `call` the call's address.
  auto routineOf = [&](std::uint32_t t, std::uint32_t call, unsigned page) {
    std::int32_t routine = routineAt_[t];
    if (routine < 0) {
      routine = static_cast<std::int32_t>(routineEntry_.size());
      routineAt_[t] = routine;
      routineEntry_.push_back(t);
      callers_.push_back(-1);
      body_.resize(body_.size() + bodyRow_, 0);
      called_[t] = true;
      calledList_.push_back(t);
      inBody(static_cast<std::uint32_t>(routine), t);
    }
    if (!(registered_[call] & (1u << page))) {
      registered_[call] = static_cast<std::uint8_t>(registered_[call] | (1u << page));
      links_.push_back({call, callers_[routine]});
      callers_[routine] = static_cast<std::int32_t>(links_.size() - 1);
    }
  };

  bool everywhere = false;  // a computed jump whose destinations the code does not tell
  arrivedNow_.clear();
  for (;;) {
    if (lateWrite_) break;
    if (!bodyQueue_.empty()) {
      const auto [routine, at] = bodyQueue_.back();
      bodyQueue_.pop_back();
      traceBody(routine, at);
      continue;
    }
    if (waiting == 0) break;
    const std::uint32_t a = queue_[head];
    if (++head == size) head = 0;
    --waiting;
    queued[a] = 0;
    if (in_[a] == 0) continue;
    const Op& op = ops_[a];
    std::uint8_t out = in_[a];
    const std::uint8_t values = static_cast<std::uint8_t>((out & allPages_) | ((out & kSaved) ? seen_ : 0));
    switch (op.effect) {
      case Op::None: break;
      case Op::Clear: out = 1; break;
      case Op::Any: out = allPages_; break;
      case Op::FromW: out = FromW(a); break;
      case Op::SetBit:
      case Op::ClearBit: {
        out = 0;
        for (unsigned v = 0; v < 4; ++v) {
          if (!(values & (1u << v))) continue;
          const unsigned changed = (op.effect == Op::SetBit ? v | (1u << op.bit) : v & ~(1u << op.bit)) & valueMask_;
          out |= static_cast<std::uint8_t>((1u << changed) & allPages_);
        }
        break;
      }
    }
    // The routines whose body holds a return or a jump whose values grew.
    if (live && (op.kind == Op::Return || op.kind == Op::Goto))
      for (std::int32_t l = owners_[a]; l >= 0; l = links_[l].next) traceBody(links_[l].value, a);
    switch (op.kind) {
      case Op::Return:
        break;
      case Op::Goto:
        // A Goto leaves the bits as they were: where they were the
        // interrupted code's own, they still are, whatever page that is.
        for (std::uint32_t t : Targets(a)) {
          if (IntoEmptyTop(t)) continue;
          if (out == kSaved) {
            if (!arrived_[t % size]) {
              arrived_[t % size] = true, arrivedAnew = true;
              if (carried) arrivedNow_.push_back(t % size);
            }
            flow(t, kSaved);
          } else {
            arrive(t);
          }
        }
        break;
      case Op::Computed:
        if (op.tableEnd != 0) {
          for (std::uint32_t t = a + 1; t < op.tableEnd; t += op.stride) arrive(t);
        } else if (!everywhere) {
          // Anywhere but at a return (what a return finds in the bits
          // reaches only the caller of this jump's routine, which learns
          // nothing from a jump it cannot follow) and in the interrupt
          // handler, which only the interrupt enters. The address is one the
          // program computes: it lands at the head of a piece of code (a
          // table's entry, a return point), never in the erased words, at
          // the 12-bit reset word or where the instruction before falls in.
          everywhere = true;
          for (std::uint32_t t = 0; t < size; ++t)
            if (ops_[t].kind != Op::Return && !handler_[t] && !ops_[t].unwritten && t != resetWord_ && IsHead(t))
              arrive(t);
        }
        break;
      case Op::Call: {
        // One meant for a place beyond the memory comes back with the bits
        // anywhere.
        std::uint8_t back = op.meant && op.destination >= size ? allPages_ : 0;
        for (std::uint32_t t : Targets(a)) {
          arrive(t);
          if (live) routineOf(t, a, PageOf(t));
          back |= callReturns_[t];
        }
        flow(a + 1, back);
        break;
      }
      case Op::Skip:
        flow(a + 2, out);
        flow(a + 1, out);
        break;
      default:
        flow(a + 1, out);
        break;
    }
  }

  if (lateWrite_) {
    // The round is traced again from the entries, with the ways in as they
    // were before it.
    for (std::uint32_t at : arrivedNow_) arrived_[at] = false;
    return false;
  }
  // The facts again from these values.
  bool changed = arrivedAnew;
  if (seen != seen_) seen_ = seen, changed = true;
  if (!live) {
    for (std::uint32_t a : calls_) {
      for (std::uint32_t t : Targets(a)) {
        if (called_[t]) continue;
        called_[t] = true;
        calledList_.push_back(t);
        changed = true;
      }
    }
    for (std::uint32_t t : calledList_) {
      std::uint8_t returns = 0;
      // A routine's computed jump that is no table lands on an entry of a
      // data table (a run of returns): the routine returns with the page of
      // one of those.
      if (!Reach(t, returns)) returns |= anyReturn_;
      if ((returns | callReturns_[t]) != callReturns_[t]) {
        callReturns_[t] |= returns;
        changed = true;
      }
    }
  }
  if (interrupts) {
    std::uint8_t returns = 0;
    if (!Reach(4, returns)) returns = static_cast<std::uint8_t>(allPages_ | kSaved);
    if ((returns | interruptReturns_) != interruptReturns_) {
      interruptReturns_ |= returns;
      changed = true;
    }
  }
  return changed;
}
