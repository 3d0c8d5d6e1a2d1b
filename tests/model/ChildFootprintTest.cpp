// How much memory one child costs. This program stands in for TORVMemoryManager's
// three functions (the libraries resolve them to these definitions), so every block
// the model takes is counted by its requested size.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "model/TORVEBOMChildObject.h"
#include "model/TORVEBOMUserDefinedAttributesObject.h"
#include "platform/base/TORVMemoryManager.h"
#include "platform/base/TORVProperty.h"

namespace {
struct Usage {
  long blocks = 0;
  long bytes = 0;
};
Usage g_live;

// Each block carries its size in front of it.
constexpr std::size_t kPrefix = 16;

void* Take(void* raw, std::size_t size) {
  if (raw == nullptr) return nullptr;
  std::memcpy(raw, &size, sizeof size);
  ++g_live.blocks;
  g_live.bytes += static_cast<long>(size);
  return static_cast<char*>(raw) + kPrefix;
}

void* Base(void* block, std::size_t& size) {
  void* raw = static_cast<char*>(block) - kPrefix;
  std::memcpy(&size, raw, sizeof size);
  return raw;
}

void Drop(std::size_t size) {
  --g_live.blocks;
  g_live.bytes -= static_cast<long>(size);
}
}  // namespace

void* TORVMemoryManager::Allocate(std::size_t size) noexcept {
  if (size == 0) size = 1;
  return Take(std::malloc(size + kPrefix), size);
}

void TORVMemoryManager::Deallocate(void* block) noexcept {
  if (block == nullptr) return;
  std::size_t size = 0;
  void* raw = Base(block, size);
  Drop(size);
  std::free(raw);
}

void* TORVMemoryManager::Reallocate(void* block, std::size_t size) noexcept {
  if (block == nullptr) return Allocate(size);
  if (size == 0) size = 1;
  std::size_t old = 0;
  void* raw = Base(block, old);
  void* moved = std::realloc(raw, size + kPrefix);
  if (moved == nullptr) return nullptr;
  Drop(old);
  return Take(moved, size);
}

namespace {

Usage Since(const Usage& before) { return Usage{g_live.blocks - before.blocks, g_live.bytes - before.bytes}; }

TEST(ChildFootprint, TheCountingManagerIsTheOneInUse) {
  Usage before = g_live;
  TORVString longText(u"a text longer than eight units");
  EXPECT_EQ(Since(before).blocks, 1);
}

TEST(ChildFootprint, AnEmptyChildIsOneBlock) {
  Usage before = g_live;
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  Usage cost = Since(before);
  EXPECT_EQ(cost.blocks, 1);
  EXPECT_EQ(cost.bytes, static_cast<long>(sizeof(TORVEBOMChildObject)));
  child = TORVEBOMChildObjectHandle();
  EXPECT_EQ(Since(before).blocks, 0);
}

// Name, identifier, RefLink, transform and one property set with two parameters.
TORVEBOMChildObjectHandle MakeTypicalChild() {
  TORVEBOMChildObjectHandle child(new TORVEBOMChildObject());
  child->SetName(TORVString(u"Bracket_Left.1"));
  child->SetIdentifier(TORVString(u"CHILD-000123"));
  TORVString refLink(u"REF-000042");
  child->SetRefLinkId(refLink);
  double transform[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 120.5, -40.0, 15.25};
  child->SetTransform(transform);
  TORVString setName(u"Pset_Physical");
  TORVEBOMUserDefinedAttributesObject* set = new TORVEBOMUserDefinedAttributesObject(setName);
  TORVProperty* mass = new TORVProperty(TORVString(u"Mass"), 3, TORVString(u"1.25"));
  TORVProperty* material = new TORVProperty(TORVString(u"Material"), 1, TORVString(u"Steel"));
  set->AddToPropertyArray(mass);
  set->AddToPropertyArray(material);
  child->AddPropertySet(set);
  child->SetCurrentSet(set);
  return child;
}

TEST(ChildFootprint, TypicalChild) {
  Usage before = g_live;
  {
    TORVEBOMChildObjectHandle child = MakeTypicalChild();
    Usage cost = Since(before);
    std::printf("sizeof(TORVEBOMChildObject) = %zu bytes\n", sizeof(TORVEBOMChildObject));
    std::printf("typical child: %ld blocks, %ld bytes requested\n", cost.blocks, cost.bytes);
    ::testing::Test::RecordProperty("child_sizeof", static_cast<int>(sizeof(TORVEBOMChildObject)));
    ::testing::Test::RecordProperty("typical_child_blocks", static_cast<int>(cost.blocks));
    ::testing::Test::RecordProperty("typical_child_bytes", static_cast<int>(cost.bytes));
    // The object, one block for its texts, its property-set lists and their set
    // array, and the set: object, long name, property array and two properties.
    // Nothing else.
    EXPECT_EQ(cost.blocks, 9);
    EXPECT_LT(cost.bytes, 1024);
  }
  EXPECT_EQ(Since(before).blocks, 0);
  EXPECT_EQ(Since(before).bytes, 0);
}

// The identity texts cost nothing while absent: a typical child's texts block is as
// big as before they were read; given, they join the same block.
TEST(ChildFootprint, IdentityTextsTakeRoomOnlyWhenGiven) {
  Usage before = g_live;
  TORVEBOMChildObjectHandle plain = MakeTypicalChild();
  const Usage plainCost = Since(before);
  TORVEBOMChildObjectHandle identified = MakeTypicalChild();
  identified->SetPID(TORVString(u""));
  identified->SetGUID(TORVString(u""));
  EXPECT_EQ(Since(before).bytes, 2 * plainCost.bytes);
  identified->SetPID(TORVString(u"7"));
  identified->SetGUID(TORVString(u"6f1c-a1"));
  const Usage bothCost = Since(before);
  EXPECT_EQ(bothCost.blocks, 2 * plainCost.blocks);
  // Three more lengths of two bytes and the eight units of the two texts.
  EXPECT_EQ(bothCost.bytes, 2 * plainCost.bytes + 6 + 8);
}

}  // namespace
