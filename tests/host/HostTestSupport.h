/*
 * Runs the ebom binary as a child process and builds a sample assembly tree, so that tests can
 * check either the program from outside or the library in code. Ebom takes the arguments, catches
 * both output streams in files and returns them with the exit code as an Outcome, whose text Lines
 * splits for comparison. SmallTree covers the special cases a writer must handle: missing, hidden,
 * suppressed and unresolved. Tests depend on the order in which it adds documents and nodes, since
 * they address them by index.
 */
#pragma once
// Shared by the host tests: a scratch folder, the ebom binary run as a user runs it,
// and small trees built in code.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/base/TORVString.h"
#include "plugins/assembly/TORVEBOMAssemblyTree.h"
#include "tests/support/TestFiles.h"

namespace hosttest {

inline TORVString Text(const std::string& text) { return TORVString(text.c_str()); }

using torvtest::ReadBytes;
using torvtest::ScratchFolder;

// A final newline adds no empty line, while an empty line in the middle is kept: "a\n\nb\n" gives
// "a", "" and "b". Empty text gives no lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
  // The whole line must match; a part of a line does not count.
  bool Has(const std::string& line) const {
    for (const std::string& l : Lines(out))
      if (l == line) return true;
    return false;
  }
};

// Runs the ebom binary with `arguments`, its output and errors caught in files;
// `stdoutPath` sends stdout to that file instead.
inline Outcome Ebom(const std::vector<std::string>& arguments, const std::string& stdoutPath = "") {
  // This folder belongs to the call, so both files are read back before it returns. A stdoutPath
  // must therefore lie in a folder of the caller's, and run.out then stays empty.
  ScratchFolder scratch;
  const std::string out = stdoutPath.empty() ? scratch / "out" : stdoutPath;
  const std::string err = scratch / "err";
  std::vector<std::string> words{TORVEBOM_BIN_DIR "/ebom"};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must not change from here until execv. The
  // list ends with a null pointer, as execv requires. No shell is involved, so spaces and quotes
  // in an argument arrive unchanged.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  Outcome run;
  pid_t child = fork();
  if (child == 0) {
    int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    execv(argv[0], argv.data());
    // Reached when execv fails. _exit leaves without flushing the stdio buffers copied from the
    // test process, which would print their content twice.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An ebom killed by a signal gets 128 plus the signal number, as in a shell: a segmentation
  // fault, signal 11, gives 139.
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  if (stdoutPath.empty()) run.out = ReadBytes(out);
  run.err = ReadBytes(err);
  return run;
}

// A small tree: a root with a part, a hidden sub-assembly holding a placed part with
// a transparent colour and property sets, and an instance whose RefLink names nothing.
inline TORVEBOMAssemblyTree SmallTree() {
  TORVEBOMAssemblyTree tree;
  TORVEBOMAssemblyDocument root;
  root.role = TORVEBOMDocumentRole::Root;
  root.name = Text("Frame");
  root.filePath = Text("frame.asm");
  tree.AddDocument(root);
  TORVEBOMAssemblyDocument bolt;
  bolt.name = Text("Bolt");
  bolt.filePath = Text("parts/bolt.prt");
  int boltDocument = tree.AddDocument(bolt);
  TORVEBOMAssemblyDocument housing;
  housing.name = Text("Housing \"H\"");
  housing.filePath = Text("asm/housing.asm");
  housing.missing = true;
  int housingDocument = tree.AddDocument(housing);

  TORVEBOMAssemblyNode node;
  node.name = Text("Frame");
  node.identifier = Text("F");
  int rootNode = tree.AddNode(-1, node);
  // Starts from a fresh node each time; otherwise the layer, transform or flags of the previous
  // instance would carry over.
  node = TORVEBOMAssemblyNode();
  node.name = Text("Bolt.1");
  node.identifier = Text("Bolt.1");
  node.document = boltDocument;
  node.layer = 2;
  node.transform[9] = 1500.0;
  tree.AddNode(rootNode, node);
  node = TORVEBOMAssemblyNode();
  node.name = Text("Housing.1");
  node.identifier = Text("Housing.1");
  node.document = housingDocument;
  node.visible = false;
  int housingNode = tree.AddNode(rootNode, node);
  node = TORVEBOMAssemblyNode();
  node.name = Text("Bolt.2");
  node.identifier = Text("Bolt.2");
  node.document = boltDocument;
  node.suppressed = true;
  node.configName = Text("M8");
  node.hasColor = true;
  // Green is divided in float and then widened, so it differs slightly from 128.0 / 255.0 in
  // double. Alpha is computed in double, about 0.498.
  node.rgba = {1.0, static_cast<double>(128.0f / 255.0f), 0.0, 1.0 - 128.0 / 255.0};
  node.transform[10] = -2.5;
  int placed = tree.AddNode(housingNode, node);
  TORVEBOMAssemblyPropertySets* sets = tree.EditNodePropertySets(placed);
  sets->AddSet(TORVEBOMPropertySetKind::Ordinary, Text("Torque"));
  sets->AddSet(TORVEBOMPropertySetKind::BIM, Text("Placement"));
  node = TORVEBOMAssemblyNode();
  node.name = Text("Ghost.1");
  // A link identifier without a document index makes this the unresolved instance.
  node.refLinkId = Text("Ghost");
  tree.AddNode(rootNode, node);
  return tree;
}

}  // namespace hosttest
