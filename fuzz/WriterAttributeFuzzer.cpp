// The writer on arbitrary UTF-16 values: the bytes choose a balanced run of writer
// operations and every text they pass; the file written must be well-formed XML to
// expat and must have been written without error.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "writer/TORVXMLWriteUtil.h"

namespace {

constexpr std::size_t kLongestText = 48;
constexpr int kMostOperations = 64;
constexpr int kDeepest = 16;

// Attribute names are fixed literals of the vocabulary in every caller of the writer.
constexpr const char16_t* kNames[] = {u"Name", u"Value", u"Identifier", u"FilePath", u"Id", u"PID", u"GUID"};

// Draws a length first and then that many raw 16-bit units, so lone surrogates, control characters
// and zeros can all occur. The text ends up shorter than the drawn length when the input runs out.
TORVString TakeText(FuzzedDataProvider& data) {
  std::size_t count = data.ConsumeIntegralInRange<std::size_t>(0, kLongestText);
  std::u16string units;
  for (std::size_t i = 0; i < count && data.remaining_bytes() > 0; ++i)
    units.push_back(static_cast<char16_t>(data.ConsumeIntegral<std::uint16_t>()));
  // The size is passed along because a unit may be zero, so the text cannot be measured by looking
  // for a terminator.
  return TORVString(units.data(), units.size());
}

// The provider draws from the finite range of double, from lowest to max, so huge and tiny values
// occur but no NaN or infinity.
void TakeTransform(FuzzedDataProvider& data, double (&transform)[12]) {
  for (double& value : transform) value = data.ConsumeFloatingPoint<double>();
}

// Count has to stay last: the draw in Run takes 0 to Count - 1, so an operation added before it is
// chosen without further change there.
enum class Operation { OpenChild, CloseChild, Attribute, Param, InstanceInfo, Reference, DocLink, Count };

// Turns the input into one complete document. Operations are drawn freely, but opens and closes
// stay balanced, so malformed output cannot be put down to the order of the calls.
void Run(TORVXMLWriteUtil& writer, FuzzedDataProvider& data) {
  writer.WriteHeader();
  writer.OpenAssembly(TakeText(data), TakeText(data), TakeText(data), TORV_UNIT_MILLIMETER, TakeText(data),
                      data.ConsumeBool(), data.ConsumeBool(), data.ConsumeBool(), data.ConsumeIntegral<std::uint32_t>(),
                      data.ConsumeBool(), data.ConsumeIntegral<int>(), TakeText(data), TakeText(data));
  int depth = 0;
  // An exhausted provider answers the minimum of a range, here OpenChild, so without the check on
  // the remaining bytes the leftover steps would only add empty children.
  for (int step = 0; step < kMostOperations && data.remaining_bytes() > 0; ++step) {
    auto operation = static_cast<Operation>(data.ConsumeIntegralInRange<int>(0, static_cast<int>(Operation::Count) - 1));
    switch (operation) {
      case Operation::OpenChild:
        // At the depth limit the step is spent without drawing any texts, and depth still matches
        // the children really opened.
        if (depth == kDeepest) break;
        writer.OpenChild(TakeText(data), TakeText(data), data.ConsumeBool(), data.ConsumeBool(), data.ConsumeBool(),
                         data.ConsumeIntegral<std::uint32_t>(), data.ConsumeBool(), data.ConsumeBool(),
                         TakeText(data), data.ConsumeIntegral<int>(), TakeText(data), TakeText(data), TakeText(data));
        ++depth;
        break;
      case Operation::CloseChild:
        if (depth == 0) break;
        writer.CloseChild();
        --depth;
        break;
      case Operation::Attribute: {
        writer.OpenElementStart("Attribute");
        // Both ends are included, so an element gets none or up to the first three of kNames: 2
        // gives Name and Value.
        int attributes = data.ConsumeIntegralInRange<int>(0, 3);
        // One of each name at most: a repeated attribute is the driver's fault.
        for (int i = 0; i < attributes; ++i) writer.WriteAttribute(TORVString(kNames[i]), TakeText(data));
        writer.CloseElement(nullptr);
        break;
      }
      case Operation::Param:
        writer.WriteUDAParam(TakeText(data), TakeText(data), data.ConsumeIntegralInRange<int>(-1, 6));
        break;
      case Operation::InstanceInfo: {
        double transform[12];
        TakeTransform(data, transform);
        writer.WriteInstanceInfo(TakeText(data), transform);
        break;
      }
      case Operation::Reference:
        writer.WritePartReference(TakeText(data), TakeText(data), TakeText(data), TakeText(data), TakeText(data));
        break;
      case Operation::DocLink:
        writer.WriteDocLink(TakeText(data), TakeText(data));
        break;
      case Operation::Count:
        break;
    }
  }
  // Children still open when the steps or the bytes ran out are closed here, before the assembly
  // that holds them.
  for (; depth > 0; --depth) writer.CloseChild();
  writer.CloseAssembly();
  writer.CloseRootDocument();
  writer.WriteEnd();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzsupport::QuietMessages::Install();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  // Made once per process; each input then writes to the same path.
  static const std::string path = fuzzsupport::ScratchFile("written.xml");
  FuzzedDataProvider data(bytes, size);
  TORVXMLWriteUtil writer;
  if (writer.OpenFile(TORVFilePath(fuzzsupport::Text(path), false)) != 1) fuzzsupport::Finding("cannot open", path);
  Run(writer, data);
  // The file is closed before it is read back, and the error state is asked for only afterwards,
  // so that it covers the closing too.
  writer.CloseFile();
  std::string text = torvtest::ReadBytes(path);
  if (writer.HasWriteError()) fuzzsupport::Finding("write error", text);
  std::string error = torvtest::XmlError(text);
  if (!error.empty()) fuzzsupport::Finding("not well-formed: " + error, text);
  return 0;
}
