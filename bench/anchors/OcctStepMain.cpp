// anchor-occt-step FILE: Open CASCADE's STEP-with-assembly reader (XCAF) on FILE, the
// way a user of that kernel reads an assembly tree: names on, colours, layers,
// properties and the rest off. Prints the number of components it found.
#include <STEPCAFControl_Reader.hxx>
#include <TDF_LabelSequence.hxx>
#include <TDocStd_Document.hxx>
#include <XCAFApp_Application.hxx>
#include <XCAFDoc_DocumentTool.hxx>
#include <XCAFDoc_ShapeTool.hxx>

#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: anchor-occt-step FILE\n");
    return 2;
  }
  Handle(TDocStd_Document) document;
  XCAFApp_Application::GetApplication()->NewDocument("MDTV-XCAF", document);
  STEPCAFControl_Reader reader;
  reader.SetNameMode(true);
  reader.SetColorMode(false);
  reader.SetLayerMode(false);
  reader.SetPropsMode(false);
  reader.SetGDTMode(false);
  reader.SetMatMode(false);
  reader.SetViewMode(false);
  reader.SetSHUOMode(false);
  if (reader.ReadFile(argv[1]) != IFSelect_RetDone || !reader.Transfer(document)) {
    std::fprintf(stderr, "anchor-occt-step: cannot read %s\n", argv[1]);
    return 1;
  }
  Handle(XCAFDoc_ShapeTool) shapes = XCAFDoc_DocumentTool::ShapeTool(document->Main());
  TDF_LabelSequence roots;
  shapes->GetFreeShapes(roots);
  long components = 0;
  std::vector<TDF_Label> stack;
  for (int i = 1; i <= roots.Length(); ++i) stack.push_back(roots.Value(i));
  while (!stack.empty()) {
    const TDF_Label label = stack.back();
    stack.pop_back();
    TDF_LabelSequence children;
    XCAFDoc_ShapeTool::GetComponents(label, children, false);
    for (int c = 1; c <= children.Length(); ++c) {
      ++components;
      TDF_Label referred;
      if (XCAFDoc_ShapeTool::GetReferredShape(children.Value(c), referred)) stack.push_back(referred);
    }
  }
  std::printf("components=%ld\n", components);
  return 0;
}
