#include "reader/TORVEBOMSAXHandler.h"

#include <cstring>
#include <initializer_list>

#include "platform/base/TORVMessages.h"
#include "platform/base/TORVNumFormatter.h"
#include "platform/base/TORVUnitValue.h"
#include "reader/TORVEBOMParser.h"

namespace {
enum class Element {
  Other, EBOM, Document, IssuedFrom, Structure, Root, Child, Position, Matrix, RefLink,
  Reference, Rep, Shape, UserDefinedAttribute, BIMAttribute, Param,
};

// Compares `size` UTF-16 units and does not look at the length of `name`, so the caller must have
// checked that it has exactly that many. A shorter name would be read past its end, and a longer
// one would match on its beginning alone.
bool Is(const TORVString& name, const char16_t* literal, std::size_t size) {
  return std::memcmp(name.data(), literal, size * sizeof(char16_t)) == 0;
}

// The element of a name (exact match), and for V1 ... V9, T1 ... T3 the matrix index.
Element ElementOf(const TORVString& name, int& matrixIndex) {
  // A name is compared only with literals of its own length, which takes at most four text
  // comparisons. A new name belongs under the case equal to its number of units, with the same
  // number passed to Is; under another case it could not match.
  switch (name.length()) {
    case 2: {
      char16_t letter = name.charAt(0);
      char16_t digit = name.charAt(1);
      if (letter == u'V' && digit >= u'1' && digit <= u'9') {
        // V1 ... V9 take the indexes 0 ... 8. `matrixIndex` is written only for matrix elements
        // and keeps the caller's value for other names.
        matrixIndex = digit - u'1';
        return Element::Matrix;
      }
      if (letter == u'T' && digit >= u'1' && digit <= u'3') {
        // The T values follow the nine V values: for T2, 9 + ('2' - '1') gives 10, so the twelve
        // elements fill 0 ... 11 without a gap.
        matrixIndex = 9 + (digit - u'1');
        return Element::Matrix;
      }
      return Element::Other;
    }
    case 3: return Is(name, u"Rep", 3) ? Element::Rep : Element::Other;
    case 4: return Is(name, u"Root", 4) ? Element::Root : Element::Other;
    case 5:
      if (Is(name, u"Child", 5)) return Element::Child;
      if (Is(name, u"Param", 5)) return Element::Param;
      if (Is(name, u"Shape", 5)) return Element::Shape;
      if (Is(name, u"E-BOM", 5)) return Element::EBOM;
      return Element::Other;
    case 7: return Is(name, u"RefLink", 7) ? Element::RefLink : Element::Other;
    case 8:
      if (Is(name, u"Position", 8)) return Element::Position;
      if (Is(name, u"Document", 8)) return Element::Document;
      return Element::Other;
    case 9:
      if (Is(name, u"Reference", 9)) return Element::Reference;
      if (Is(name, u"Structure", 9)) return Element::Structure;
      return Element::Other;
    case 10: return Is(name, u"IssuedFrom", 10) ? Element::IssuedFrom : Element::Other;
    case 12: return Is(name, u"BIMAttribute", 12) ? Element::BIMAttribute : Element::Other;
    case 20: return Is(name, u"UserDefinedAttribute", 20) ? Element::UserDefinedAttribute : Element::Other;
    default: return Element::Other;
  }
}

// Attribute names, built once and kept for the life of the library.
struct AttributeNames {
  TORVString name{u"Name"}, type{u"Type"}, filePath{u"FilePath"}, identifier{u"Identifier"};
  TORVString sourceUuid{u"SourceUuid"}, missing{u"Missing"}, configName{u"ConfigName"};
  TORVString visibility{u"Visibility"}, suppressed{u"Suppressed"}, color{u"Color"};
  TORVString transparency{u"Transparency"}, unit{u"Unit"}, layer{u"Layer"}, id{u"Id"};
  TORVString value{u"Value"}, valueType{u"ValueType"};
  TORVString pid{u"PID"}, pname{u"PName"}, guid{u"GUID"}, documentType{u"DocumentType"};
  TORVString exposition{u"Exposition"}, userDefinedAttributes{u"UserDefinedAttributes"};
  TORVString bimAttributes{u"BIMAttributes"};
  // A value to compare with, not an attribute name; Flag uses it.
  TORVString flagTrue{u"true"};
};

const AttributeNames& Names() {
  static const AttributeNames* names = new AttributeNames();  // never destroyed: callbacks may run at exit
  return *names;
}

// The attribute map of one tag, counting the attributes taken from it: a tag that
// carries others is noticed by one comparison, and only then are its names looked at.
struct Attributes {
  TORVHashMap<TORVString>& map;
  int taken = 0;
  TORVString* Find(const TORVString& name) {
    TORVString* value = map.Find(name);
    if (value != nullptr) ++taken;
    return value;
  }
};

// The value of an attribute as the map holds it, or `none` (an empty text) when the tag
// does not carry it: the parser reads the driver's text without a copy of its own.
TORVString& Text(Attributes& attributes, const TORVString& name, TORVString& none) {
  TORVString* value = attributes.Find(name);
  return value != nullptr ? *value : none;
}

bool Flag(Attributes& attributes, const TORVString& name, bool preset) {
  const TORVString* value = attributes.Find(name);
  if (value == nullptr) return preset;
  return value->compareToIgnoreCase(Names().flagTrue) == 0;
}

// "#RRGGBB" becomes "0XRRGGBB": the first character is dropped whatever it is.
TORVString Colour(Attributes& attributes, const TORVString& name) {
  const TORVString* value = attributes.Find(name);
  if (value == nullptr || value->isEmpty()) return TORVString();
  TORVString colour(u"0X");
  colour.append(value->data() + 1, static_cast<std::size_t>(value->length() - 1));
  return colour;
}

// The child attributes of Root and Child; a readable Unit goes to the parser.
struct ChildAttributes {
  // Must stay declared before the references: members are initialised in declaration order, and
  // all three may be bound to it. A copy of this struct would still refer to the `none` of the
  // first object.
  TORVString none;
  TORVString& name;
  TORVString& configName;
  TORVString& identifier;
  TORVString colour, transparency;
  bool visible = true;
  bool suppressed = false;
  // Stays -1 when the tag has no Layer attribute.
  std::int32_t layer = -1;

  ChildAttributes(Attributes& attributes, TORVEBOMParser& parser)
      : name(Text(attributes, Names().name, none)),
        configName(Text(attributes, Names().configName, none)),
        identifier(Text(attributes, Names().identifier, none)) {
    const AttributeNames& n = Names();
    visible = Flag(attributes, n.visibility, true);
    suppressed = Flag(attributes, n.suppressed, false);
    colour = Colour(attributes, n.color);
    transparency = Colour(attributes, n.transparency);
    TORVUnit unit = TORV_UNIT_NONE;
    const TORVString* unitName = attributes.Find(n.unit);
    if (unitName != nullptr && TORVUnitValue::GetUnitFromString(unit, *unitName).IsSuccess()) parser.SetFileUnit(unit);
    const TORVString* layerText = attributes.Find(n.layer);
    if (layerText != nullptr) TORVStrToNumFormatter("C").FormatStrToInt32_t(*layerText, layer);
  }
};

// PID, PName and GUID of a Root or Child, handed to the parser only when the tag
// carries one of them: most files carry none, and then nothing is set.
void Identity(Attributes& attributes, TORVEBOMParser& parser) {
  const AttributeNames& n = Names();
  const TORVString* pid = attributes.Find(n.pid);
  const TORVString* pname = attributes.Find(n.pname);
  const TORVString* guid = attributes.Find(n.guid);
  if (pid == nullptr && pname == nullptr && guid == nullptr) return;
  TORVString none;
  parser.SetChildIdentity(pid != nullptr ? *pid : none, pname != nullptr ? *pname : none,
                          guid != nullptr ? *guid : none);
}

// Whether the reader takes the attribute `key` of an element of this kind. Attributes
// that the writer writes of its own accord (the E-BOM element's, a Document's
// DocumentType) count as taken.
bool Takes(Element element, const TORVString& key) {
  const AttributeNames& n = Names();
  auto any = [&key](std::initializer_list<const TORVString*> names) {
    for (const TORVString* name : names)
      if (key.equals(*name)) return true;
    return false;
  };
  switch (element) {
    case Element::EBOM: return true;
    case Element::Document:
      return any({&n.name, &n.type, &n.filePath, &n.identifier, &n.sourceUuid, &n.missing, &n.documentType});
    case Element::Root:  // its Color, Transparency and Layer are not used
      return any({&n.name, &n.configName, &n.identifier, &n.visibility, &n.suppressed, &n.unit, &n.pid, &n.pname,
                  &n.guid});
    case Element::Child:
      return any({&n.name, &n.configName, &n.identifier, &n.visibility, &n.suppressed, &n.color, &n.transparency,
                  &n.unit, &n.layer, &n.pid, &n.pname, &n.guid});
    case Element::RefLink: return any({&n.id});
    case Element::Reference: return any({&n.name, &n.identifier, &n.pid});
    case Element::Rep: return any({&n.name, &n.identifier});
    case Element::Shape: return any({&n.id, &n.type});
    case Element::UserDefinedAttribute:
    case Element::BIMAttribute: return any({&n.name});
    case Element::Param: return any({&n.name, &n.value, &n.valueType});
    default: return false;
  }
}

// Elements that hold others and nothing of their own (Exposition's Version is the
// writer's own).
bool IsContainer(const TORVString& name) {
  const AttributeNames& n = Names();
  return name.equals(n.exposition) || name.equals(n.userDefinedAttributes) || name.equals(n.bimAttributes);
}

// Counts on the model what the tag carries and the reader does not take.
void NoteUnread(Element element, const TORVString& name, TORVHashMap<TORVString>& attributes, TORVEBOMParser& parser) {
  // An element not read is one name, whatever attributes it carries.
  if (element == Element::Other) {
    if (!IsContainer(name)) parser.NoteUnreadName(name);
    return;
  }
  attributes.ForEach([&](const TORVString& key, const TORVString&) {
    if (Takes(element, key)) return;
    TORVString entry(name);
    entry.append(u"@", 1);
    entry.append(key.data(), static_cast<std::size_t>(key.length()));
    parser.NoteUnreadName(entry);
  });
}

// The format must take line, column, public id and system id in just this order, as two %d and two
// %s: a variadic call does not fit its arguments to the format.
void Report(void (*channel)(const char*, ...), const char* format, const TORVString& publicId,
            const TORVString& systemId, int line, int column) {
  // The converted texts are temporaries that live until the end of this statement, so the c_str()
  // pointers hold during the call. Storing those pointers in variables first would leave them
  // dangling.
  channel(format, line, column, TORVStringAsciiCharUtil(publicId, false, '_').c_str(),
          TORVStringAsciiCharUtil(systemId, false, '_').c_str());
}
}  // namespace

TORVEBOMSAXHandler::TORVEBOMSAXHandler(TORVEBOMParser* parser) : m_parser(parser) {}

TORVEBOMSAXHandler::~TORVEBOMSAXHandler() = default;

TORVResult TORVEBOMSAXHandler::StartElement(const TORVString& name, TORVHashMap<TORVString>& attributes) {
  if (m_parser == nullptr) return TORV_E_NOTREADY;
  int matrixIndex = -1;
  const AttributeNames& n = Names();
  TORVEBOMParser& parser = *m_parser;
  // Stands for every attribute the tag does not carry; the parser only reads its texts.
  TORVString none;
  Attributes attrs{attributes};
  const Element element = ElementOf(name, matrixIndex);
  switch (element) {
    case Element::EBOM: parser.StartEBOM(); break;
    case Element::Document: {
      TORVString& docName = Text(attrs, n.name, none), &type = Text(attrs, n.type, none);
      TORVString& filePath = Text(attrs, n.filePath, none), &identifier = Text(attrs, n.identifier, none);
      TORVString& sourceUuid = Text(attrs, n.sourceUuid, none), &missing = Text(attrs, n.missing, none);
      parser.StartDocument(docName, type, filePath, identifier, sourceUuid, missing);
      break;
    }
    case Element::IssuedFrom: parser.StartIssuedFrom(); break;
    case Element::Structure: parser.StartStructure(); break;
    case Element::Root: {
      ChildAttributes child(attrs, parser);
      parser.StartRoot(child.name, child.identifier, child.visible, child.suppressed, child.configName);
      if (attrs.taken < attributes.GetCount()) Identity(attrs, parser);  // else the tag has none of them
      break;
    }
    case Element::Child: {
      ChildAttributes child(attrs, parser);
      parser.StartChild(child.name, child.identifier, child.visible, child.suppressed, child.configName,
                        child.colour, child.transparency, child.layer);
      if (attrs.taken < attributes.GetCount()) Identity(attrs, parser);  // else the tag has none of them
      break;
    }
    case Element::Position: parser.StartPosition(); break;
    case Element::Matrix: parser.SetMatrixIndex(matrixIndex); break;
    case Element::RefLink: {
      TORVString& id = Text(attrs, n.id, none);
      parser.SetRefLink(id);
      break;
    }
    case Element::Reference: {
      TORVString& refName = Text(attrs, n.name, none), &identifier = Text(attrs, n.identifier, none);
      parser.StartReference(refName, identifier);
      if (attrs.taken < attributes.GetCount())
        if (const TORVString* pid = attrs.Find(n.pid)) parser.SetReferencePID(*pid);
      break;
    }
    case Element::Rep: {
      TORVString& repName = Text(attrs, n.name, none), &identifier = Text(attrs, n.identifier, none);
      parser.StartRep(repName, identifier);
      break;
    }
    case Element::Shape: {
      TORVString& id = Text(attrs, n.id, none), &type = Text(attrs, n.type, none);
      parser.SetShape(id, type);
      break;
    }
    case Element::UserDefinedAttribute: {
      TORVString& setName = Text(attrs, n.name, none);
      parser.StartUserDefinedAttribute(setName);
      break;
    }
    case Element::BIMAttribute: {
      TORVString& setName = Text(attrs, n.name, none);
      parser.StartBIMAttribute(setName);
      break;
    }
    case Element::Param: {
      TORVString& paramName = Text(attrs, n.name, none), &value = Text(attrs, n.value, none);
      TORVString& valueType = Text(attrs, n.valueType, none);
      parser.AddParam(paramName, value, valueType);
      break;
    }
    case Element::Other: break;
  }
  // A Root reads Color, Transparency and Layer without using them: its names are always looked at.
  if (attrs.taken != attributes.GetCount() || element == Element::Other || element == Element::Root)
    NoteUnread(element, name, attributes, parser);
  return TORV_S_OK;
}

TORVResult TORVEBOMSAXHandler::EndElement(const TORVString& name) {
  if (m_parser == nullptr) return TORV_E_NOTREADY;
  int matrixIndex = -1;
  // The index found here is not used: EndMatrixValue takes none, so the parser has only the one
  // given at the start tag.
  switch (ElementOf(name, matrixIndex)) {
    case Element::Document: m_parser->EndDocument(); break;
    case Element::Root:
    // EndChild closes a Root as well as a Child, without being told which of them ended.
    case Element::Child: m_parser->EndChild(); break;
    case Element::Position: m_parser->EndPosition(); break;
    case Element::Matrix: m_parser->EndMatrixValue(); break;
    case Element::Reference: m_parser->EndReference(); break;
    case Element::Rep: m_parser->EndRep(); break;
    // RefLink, Shape and Param deliver everything with their start tag. EBOM, IssuedFrom,
    // Structure and the two attribute sets have a start call but no end call, so the parser is not
    // told when they close.
    default: break;
  }
  return TORV_S_OK;
}

// A SAX driver may deliver one text in several pieces, so "12.5" can come as "12" and ".5";
// nothing is joined here, and each piece is a call of its own to ReadMatrixText. Without a parser
// the text is dropped with TORV_S_OK, unlike in StartElement and EndElement.
TORVResult TORVEBOMSAXHandler::Characters(const TORVString& text) {
  // Only matrix values are read; other texts are not even copied.
  if (m_parser != nullptr && m_parser->IsReadingMatrixValue()) m_parser->ReadMatrixText(text);
  return TORV_S_OK;
}

TORVResult TORVEBOMSAXHandler::Error(const TORVString& publicId, const TORVString& systemId, int line, int column) {
  Report(TORVError::Printf, "Recoverable error at line = %d, col = %d, public Id = %s, system id = %s\n", publicId,
         systemId, line, column);
  return TORV_S_OK;
}

TORVResult TORVEBOMSAXHandler::FatalError(const TORVString& publicId, const TORVString& systemId, int line,
                                          int column) {
  // Uses the assert channel, where Error uses the error channel. The result is the same as for a
  // warning, so only the message tells them apart.
  Report(TORVAssert::Printf, "Fatal error at line = %d, col = %d, public Id = %s, system id = %s\n", publicId,
         systemId, line, column);
  return TORV_S_OK;
}

TORVResult TORVEBOMSAXHandler::Warning(const TORVString& publicId, const TORVString& systemId, int line,
                                       int column) {
  Report(TORVWarning::Printf, "Warning at line = %d, col = %d, public Id = %s, system id = %s\n", publicId, systemId,
         line, column);
  return TORV_S_OK;
}
