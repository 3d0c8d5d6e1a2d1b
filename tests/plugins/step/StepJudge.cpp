// The STEP judge: Open CASCADE's STEP-with-assembly reader (XCAF) against ebom.
//   step_judge EBOM DATA_DIR WORK_DIR
// (a) every example, and a generated file of 10,000 children, goes through
//     `ebom convert ... .stp`; Open CASCADE must find in the STEP file the tree, the
//     names and the placements (12 values within 1e-9) that `ebom json` gives for the
//     E-BOM file;
// (b) Open CASCADE writes STEP assemblies of its own (boxes in nested assemblies, with
//     and without external references); `ebom json` of each must give what Open
//     CASCADE reads back.
// Exits 0 only when every comparison held; each difference is one line on stderr.
#include <BRepPrimAPI_MakeBox.hxx>
#include <IFSelect_ReturnStatus.hxx>
#include <Interface_Static.hxx>
#include <Message.hxx>
#include <Message_Messenger.hxx>
#include <STEPCAFControl_Reader.hxx>
#include <STEPCAFControl_Writer.hxx>
#include <TDF_Label.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDataStd_Name.hxx>
#include <TDocStd_Document.hxx>
#include <TopLoc_Location.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>
#include <gp_Ax1.hxx>
#include <gp_Trsf.hxx>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One instance as either side sees it, in pre-order.
struct Instance {
  // With the lists in pre-order, this depth alone fixes the shape of the tree: an instance's
  // parent is the nearest earlier one whose depth is one less. That is why Compare needs no parent
  // links.
  int depth = 0;
  std::string name;
  std::string product;
  // Indexes 0 to 8 hold the 3x3 matrix row by row, 9 to 11 the translation. Both readers must fill
  // it in this layout, as Compare goes index by index.
  std::array<double, 12> placement{};
};

// Counts the lines written by Failure; main turns a count above zero into exit code 1.
int g_failures = 0;

// Records a difference and lets the run go on, so one bad file does not hide the next. It returns
// void, which lets the judging functions leave with "return Failure(...)".
void Failure(const std::string& what) {
  std::cerr << "step_judge: " << what << "\n";
  ++g_failures;
}

// Runs a shell command and returns its standard output. The status is -1 when no pipe could be
// opened, otherwise what pclose gives, which encodes the exit code rather than being it; callers
// therefore test it only against 0. Standard error is not captured unless the command redirects
// it.
std::string Run(const std::string& command, int& status) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) {
    status = -1;
    return output;
  }
  char buffer[65536];
  std::size_t read;
  while ((read = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, read);
  // The loop above has read to the end of the output by now. Closing earlier would break the pipe
  // under a child that is still writing and turn a good run into a failed one.
  status = ::pclose(pipe);
  return output;
}

// Single quotes make the shell take spaces and characters such as $ in a path literally; each path
// given to Run goes through here.
std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Gives a label's name as UTF-8, so that it compares byte for byte with the strings from the JSON.
// A label without a name attribute gives an empty string.
std::string NameOf(const TDF_Label& label) {
  Handle(TDataStd_Name) name;
  if (!label.FindAttribute(TDataStd_Name::GetID(), name)) return std::string();
  const TCollection_ExtendedString& text = name->Get();
  // The length is that of the UTF-8 form without its terminator, hence one byte more for the
  // terminator: a single umlaut needs 2 + 1 bytes. The resize below cuts the string back to the
  // bytes converted.
  std::string utf8(static_cast<std::size_t>(text.LengthOfCString()) + 1, '\0');
  // ToUTF8CString takes its pointer by reference, so it needs a named variable and not the result
  // of data().
  Standard_PCharacter buffer = utf8.data();
  utf8.resize(static_cast<std::size_t>(text.ToUTF8CString(buffer)));
  return utf8;
}

// What Open CASCADE reads: the free shapes' tree, each component with its location
// relative to its assembly and the name of the shape it refers to.
bool ReadWithOcct(const std::string& path, std::vector<Instance>& instances) {
  // Each call fills a document of its own, so the free shapes found below come from this one file.
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  STEPCAFControl_Reader reader;
  reader.SetNameMode(true);
  // Only the structure is judged.
  reader.SetColorMode(false);
  reader.SetLayerMode(false);
  reader.SetPropsMode(false);
  reader.SetGDTMode(false);
  reader.SetMatMode(false);
  reader.SetViewMode(false);
  reader.SetSHUOMode(false);
  // ReadFile only loads the STEP entities; Transfer then builds the labels that the rest of the
  // function walks. Either one failing leaves the list empty.
  if (reader.ReadFile(path.c_str()) != IFSelect_RetDone) return false;
  if (!reader.Transfer(document)) return false;
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  TDF_LabelSequence roots;
  shapes->GetFreeShapes(roots);
  struct Entry {
    // The label leads to the product's name and its components, while the name and placement below
    // belong to the instance. They are kept apart because one shape can be placed many times.
    TDF_Label label;  // the shape (assembly or part)
    int depth;
    std::string name;
    std::array<double, 12> placement;
  };
  // An explicit stack replaces recursion. Children are pushed last to first, so the first is
  // popped first and the list comes out in pre-order, as in ReadWithEbom.
  std::vector<Entry> stack;
  // Free shapes that are empty parts (documents used by no instance) are no root.
  for (int i = roots.Length(); i >= 1; --i) {
    const TDF_Label root = roots.Value(i);
    // A lone free shape is kept even when it is a plain part, so a file holding a single part
    // still has a root.
    if (roots.Length() > 1 && !XCAFDoc_ShapeTool::IsAssembly(root)) continue;
    // The root has no component label, so its shape's name serves as both instance and product
    // name and its placement is the identity. Compare checks neither name nor placement for the
    // first instance, only the product.
    stack.push_back(Entry{root, 0, NameOf(root), {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}});
  }
  while (!stack.empty()) {
    // A copy, because pop_back ends the element's life and the pushes below may move the stack's
    // storage.
    Entry entry = stack.back();
    stack.pop_back();
    Instance instance;
    instance.depth = entry.depth;
    instance.name = entry.name;
    instance.product = NameOf(entry.label);
    instance.placement = entry.placement;
    instances.push_back(instance);
    if (!XCAFDoc_ShapeTool::IsAssembly(entry.label)) continue;
    TDF_LabelSequence components;
    // The false asks for direct components only; deeper levels come from the stack. A sub-assembly
    // placed twice is expanded twice, once below each of its instances.
    XCAFDoc_ShapeTool::GetComponents(entry.label, components, false);
    for (int c = components.Length(); c >= 1; --c) {
      const TDF_Label component = components.Value(c);
      TDF_Label referred;
      // The component label carries the instance's name and location, the referred shape the
      // product's name and its own components. Pushing the component itself as the label would
      // give the wrong product name.
      XCAFDoc_ShapeTool::GetReferredShape(component, referred);
      // gp_Trsf counts rows and columns from 1, with the translation in column 4. Row 2, column 3
      // goes to index (2 - 1) * 3 + 3 - 1 = 5.
      const gp_Trsf trsf = XCAFDoc_ShapeTool::GetLocation(component).Transformation();
      std::array<double, 12> placement{};
      for (int row = 1; row <= 3; ++row) {
        for (int column = 1; column <= 3; ++column)
          placement[static_cast<std::size_t>((row - 1) * 3 + column - 1)] = trsf.Value(row, column);
        // Rows 1 to 3 of the translation land at indexes 9, 10 and 11.
        placement[static_cast<std::size_t>(8 + row)] = trsf.Value(row, 4);
      }
      stack.push_back(Entry{referred, entry.depth + 1, NameOf(component), placement});
    }
  }
  return true;
}

// What `ebom json` gives, in millimetres.
bool ReadWithEbom(const std::string& ebom, const std::string& path, std::vector<Instance>& instances) {
  int status = 0;
  // Open CASCADE converts lengths to millimetres by default when it reads, so the same unit is
  // asked for here; otherwise a file in another unit would differ in its translations.
  const std::string text = Run(Quoted(ebom) + " json -q --unit mm " + Quoted(path), status);
  if (status != 0) return false;
  // With exceptions switched off, text that is not JSON gives a discarded value, which becomes a
  // plain false for the caller.
  nlohmann::json model = nlohmann::json::parse(text, nullptr, false);
  if (model.is_discarded()) return false;
  const auto& nodes = model["nodes"];
  const auto& documents = model["documents"];
  // The root node may carry no document index. Its product name then comes from the document whose
  // role is root.
  std::string rootDocument;
  for (const auto& document : documents)
    if (document["role"] == "root") rootDocument = document["name"];
  // Pre-order from the root, children in order.
  std::vector<int> stack{model["root"].get<int>()};
  while (!stack.empty()) {
    // The reference points into the model and not into the stack, so it outlives the pop_back that
    // follows.
    const auto& node = nodes[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    Instance instance;
    instance.depth = node["depth"];
    instance.name = node["name"];
    // A numeric document is an index into the documents list. An instance below the root without
    // one keeps an empty product name.
    if (node["document"].is_number())
      instance.product = documents[node["document"].get<std::size_t>()]["name"];
    else if (instance.depth == 0)
      instance.product = rootDocument;
    for (std::size_t i = 0; i < 9; ++i) instance.placement[i] = node["transform"]["matrix"][i];
    for (std::size_t i = 0; i < 3; ++i) instance.placement[9 + i] = node["transform"]["translation"][i];
    instances.push_back(instance);
    const auto& children = node["children"];
    // Counts from size down to 1 and subtracts inside, since an unsigned index could not stop
    // below 0. An empty list of children pushes nothing.
    for (std::size_t c = children.size(); c > 0; --c) stack.push_back(children[c - 1]);
  }
  return true;
}

// Pairs the instances by position in pre-order and reports all differences of one instance on one
// line. Which tool stands on the expected side depends on the caller.
void Compare(const std::string& label, const std::vector<Instance>& expected, const std::vector<Instance>& found) {
  // Setting the variable to any value, even an empty one, prints both lists before the comparison.
  // The last two numbers of a line are the first two components of the turned x axis.
  if (std::getenv("STEP_JUDGE_DUMP") != nullptr)
    for (const auto* side : {&expected, &found}) {
      std::cerr << label << (side == &expected ? " expected:\n" : " found:\n");
      for (const Instance& instance : *side)
        std::cerr << std::string(static_cast<std::size_t>(instance.depth) * 2, ' ') << instance.name << " -> "
                  << instance.product << " at " << instance.placement[9] << "," << instance.placement[10] << ","
                  << instance.placement[11] << " x " << instance.placement[0] << "," << instance.placement[3] << "\n";
    }
  // With unequal counts every pair after the first extra instance would be shifted, so a single
  // line is reported and the comparison ends.
  if (expected.size() != found.size()) {
    Failure(label + ": " + std::to_string(expected.size()) + " instances expected, Open CASCADE finds " +
            std::to_string(found.size()));
    return;
  }
  // Counts differing instances, not instances looked at: one comparison adds at most ten failures.
  int shown = 0;
  for (std::size_t i = 0; i < expected.size() && shown < 10; ++i) {
    const Instance& a = expected[i];
    const Instance& b = found[i];
    std::string difference;
    if (a.depth != b.depth) difference += " depth " + std::to_string(a.depth) + " / " + std::to_string(b.depth);
    // The root's own placement is ours alone: STEP places only instances.
    if (i > 0 && a.name != b.name) difference += " name \"" + a.name + "\" / \"" + b.name + "\"";
    if (a.product != b.product) difference += " product \"" + a.product + "\" / \"" + b.product + "\"";
    // Skips the root. The test is written as "not within the tolerance" so that a NaN, for which
    // every comparison is false, counts as a difference.
    for (std::size_t v = 0; v < 12 && i > 0; ++v)
      if (!(std::fabs(a.placement[v] - b.placement[v]) <= 1e-9)) {
        std::ostringstream values;
        // Seventeen digits tell any two different doubles apart; the default six would often print
        // two equal numbers for a difference near 1e-9.
        values.precision(17);
        // Values are numbered from 1 here, so value 10 is the x translation at index 9.
        values << " value " << v + 1 << ": " << a.placement[v] << " / " << b.placement[v];
        difference += values.str();
      }
    if (!difference.empty()) {
      Failure(label + ": instance " + std::to_string(i) + " (" + a.name + "):" + difference);
      ++shown;
    }
  }
}

// Takes the tree that ebom reads from the E-BOM file as expected and what Open CASCADE finds in
// the converted file as found.
void JudgeConverted(const std::string& ebom, const std::string& xml, const std::string& step) {
  int status = 0;
  // Folding standard error into the output, which is dropped here, keeps ebom's messages off the
  // judge's own standard error.
  Run(Quoted(ebom) + " convert -q " + Quoted(xml) + " " + Quoted(step) + " 2>&1", status);
  if (status != 0) return Failure(xml + ": ebom convert to " + step + " failed");
  std::vector<Instance> expected, found;
  if (!ReadWithEbom(ebom, xml, expected)) return Failure(xml + ": ebom json failed");
  if (!ReadWithOcct(step, found)) return Failure(step + ": Open CASCADE cannot read it");
  Compare(xml, expected, found);
  std::cout << "checked " << xml << ": " << expected.size() << " instances\n";
}

// A file of 10,000 children under one root, names apart from identifiers and turned placements.
std::string Generated(const std::string& folder) {
  // Also creates the two component files that the XML names, beside it. The stream closes when the
  // function returns, so the file is complete before it is converted.
  const std::string path = folder + "/ten_thousand_children.xml";
  std::ofstream(folder + "/part.prt") << "part\n";
  std::ofstream(folder + "/wide.asm") << "assembly\n";
  std::ofstream out(path);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<E-BOM Version=\"0.2\">\n"
      << "<Document Name=\"Wide\" Identifier=\"wide.asm\" FilePath=\"wide.asm\" Type=\"Assembly\">\n"
      << "<Exposition Version=\"0.2\">\n<Structure>\n<Root Name=\"Wide\" Identifier=\"Wide\" Unit=\"MILLIMETER\">\n";
  // Enough digits for each sine and cosine to be read back as the same double; fewer would leave
  // matrices that are not quite rotations.
  out.precision(17);
  for (int i = 0; i < 10000; ++i) {
    // Each child turns a little further about z, up to 9.999 radians. Child 2000 has the angle 2
    // and stands at (1000, -500, 2), so instances in a wrong order would show.
    const double angle = 0.001 * i;
    const double c = std::cos(angle), s = std::sin(angle);
    out << "<Child Name=\"Part " << i << " \xC3\xA4\" Identifier=\"P." << i << "\"><Position>"
        << "<V1>" << c << "</V1><V2>" << -s << "</V2><V3>0</V3><V4>" << s << "</V4><V5>" << c
        << "</V5><V6>0</V6><V7>0</V7><V8>0</V8><V9>1</V9><T1>" << i * 0.5 << "</T1><T2>" << -i * 0.25
        << "</T2><T3>" << 1e-3 * i << "</T3></Position><RefLink Id=\"Part\"/></Child>\n";
  }
  out << "</Root>\n<Reference Name=\"Part\" Identifier=\"Part\">\n<Rep Name=\"DETAILED\" Identifier=\"Part\">\n"
      << "<Shape Id=\"part.prt\" Type=\"prt\"/>\n</Rep>\n</Reference>\n</Structure>\n</Exposition>\n</Document>\n"
      << "<Document Name=\"Part\" Identifier=\"Part\" FilePath=\"part.prt\" Type=\"prt\"/>\n</E-BOM>\n";
  return path;
}

// Open CASCADE's own assemblies: a plate and two boxes in a sub-assembly placed twice.
bool WriteWithOcct(const std::string& path, bool external) {
  // Gives eight instances: Top, Plate.1, then Pair.1 and Pair.2, each with Box.1 and Box.2 below
  // it.
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  // The false adds the box as a plain part, without trying to split it into an assembly.
  const TDF_Label box = shapes->AddShape(BRepPrimAPI_MakeBox(10.0, 20.0, 30.0).Shape(), false);
  TDataStd_Name::Set(box, "Box");
  const TDF_Label plate = shapes->AddShape(BRepPrimAPI_MakeBox(100.0, 100.0, 5.0).Shape(), false);
  TDataStd_Name::Set(plate, "Plate");
  const TDF_Label pair = shapes->NewShape();
  TDataStd_Name::Set(pair, "Pair");
  gp_Trsf first, second, turned, raised;
  first.SetTranslation(gp_Vec(1.0, 2.0, 3.0));
  // The rotation has to be set before the translation part: SetRotation writes the whole
  // transformation, while SetTranslationPart keeps the rotation. The box corner (10, 0, 0) ends at
  // (50, 10, 0).
  second.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(0, 0, 1)), M_PI / 2);
  second.SetTranslationPart(gp_Vec(50.0, 0.0, 0.0));
  TDataStd_Name::Set(shapes->AddComponent(pair, box, TopLoc_Location(first)), "Box.1");
  TDataStd_Name::Set(shapes->AddComponent(pair, box, TopLoc_Location(second)), "Box.2");
  const TDF_Label top = shapes->NewShape();
  TDataStd_Name::Set(top, "Top");
  TDataStd_Name::Set(shapes->AddComponent(top, plate, TopLoc_Location()), "Plate.1");
  // A turn by 60 degrees differs from its inverse, so a transposed matrix would show up in the
  // comparison.
  turned.SetRotation(gp_Ax1(gp_Pnt(0, 0, 0), gp_Dir(1, 0, 0)), M_PI / 3);
  turned.SetTranslationPart(gp_Vec(0.0, 0.0, 5.0));
  raised.SetTranslation(gp_Vec(0.0, 0.0, 40.0));
  TDataStd_Name::Set(shapes->AddComponent(top, pair, TopLoc_Location(turned)), "Pair.1");
  TDataStd_Name::Set(shapes->AddComponent(top, pair, TopLoc_Location(raised)), "Pair.2");
  // Rebuilds the assemblies' shapes from the components added above; it has to run before the
  // document is transferred.
  shapes->UpdateAssemblies();
  STEPCAFControl_Writer writer;
  writer.SetNameMode(true);
  // Cuts a four-character extension such as ".stp", which the path must end with. A prefix given
  // to Transfer switches the writer to external files whose names start with it; a null pointer
  // keeps everything in one file.
  const std::string prefix = path.substr(0, path.size() - 4);
  if (!writer.Transfer(document, STEPControl_AsIs, external ? prefix.c_str() : nullptr)) return false;
  return writer.Write(path.c_str()) == IFSelect_RetDone;
}

// A file both read as they stand.
void JudgeRead(const std::string& ebom, const std::string& step) {
  // Here Open CASCADE gives the expected side and ebom is the one judged.
  std::vector<Instance> expected, found;
  if (!ReadWithOcct(step, expected)) return Failure(step + ": Open CASCADE cannot read it");
  if (!ReadWithEbom(ebom, step, found)) return Failure(step + ": ebom json cannot read it");
  Compare(step, expected, found);
  std::cout << "checked " << step << ": " << expected.size() << " instances\n";
}

// Expects what Open CASCADE reads back from the file, not the document in memory, so that anything
// its own writer changes is not held against ebom.
void JudgeWritten(const std::string& ebom, const std::string& step, bool external) {
  if (!WriteWithOcct(step, external)) return Failure(step + ": Open CASCADE cannot write it");
  std::vector<Instance> expected, found;
  if (!ReadWithOcct(step, expected)) return Failure(step + ": Open CASCADE cannot read its own file");
  if (!ReadWithEbom(ebom, step, found)) return Failure(step + ": ebom json cannot read it");
  Compare(step, expected, found);
  std::cout << "checked " << step << ": " << expected.size() << " instances\n";
}

}  // namespace

// Exits 0 when all agree, 1 on a difference and 2 on wrong arguments. With --dump it only lists
// one file and gives 1 if that cannot be read.
int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--dump") {
    // What Open CASCADE reads of one file, for a person looking into a difference.
    std::vector<Instance> found;
    if (!ReadWithOcct(argv[2], found)) return 1;
    for (const Instance& instance : found)
      std::cout << std::string(static_cast<std::size_t>(instance.depth) * 2, ' ') << instance.name << " -> "
                << instance.product << " at " << instance.placement[9] << "," << instance.placement[10] << ","
                << instance.placement[11] << "\n";
    return 0;
  }
  if (argc != 4) {
    std::cerr << "usage: step_judge EBOM DATA_DIR WORK_DIR\n";
    return 2;
  }
  const std::string ebom = argv[1], data = argv[2], work = argv[3];
  // Silences Open CASCADE's own messages for the judging run. The dump above returns earlier and
  // so still shows them.
  Message::DefaultMessenger()->RemovePrinters(STANDARD_TYPE(Message_Printer));
  // The folder must exist before Generated and the converters write into it; -p accepts one that
  // is already there.
  std::system(("mkdir -p " + Quoted(work)).c_str());
  for (const char* example : {"bracket/bracket.xml", "machine/machine.xml", "building/building.xml"}) {
    std::string name(example);
    // "bracket/bracket.xml" becomes "bracket.xml", and without its last four characters gives
    // "bracket.stp" in the work folder.
    name = name.substr(name.find('/') + 1);
    JudgeConverted(ebom, data + "/../../examples/" + example, work + "/" + name.substr(0, name.size() - 4) + ".stp");
  }
  JudgeConverted(ebom, Generated(work), work + "/ten_thousand_children.stp");
  JudgeRead(ebom, data + "/step/other_system_assembly.stp");
  JudgeWritten(ebom, work + "/occt_nested.stp", false);
  JudgeWritten(ebom, work + "/occt_external.stp", true);
  if (g_failures > 0) {
    std::cerr << "step_judge: " << g_failures << " differences\n";
    return 1;
  }
  std::cout << "step_judge: Open CASCADE and ebom agree\n";
  return 0;
}
