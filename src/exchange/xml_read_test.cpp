#include "exchange/xml_read.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace exchange {
namespace {

// The pieces of a document, one a line: "<name a=value ...>" at a start,
// "</name>" at an end, the text quoted; then "done" or the failure.
std::string pieces_of(std::string_view document, std::initializer_list<std::string_view> attributes = {}) {
  XmlReader xml(document);
  std::string out;
  for (;;) {
    switch (xml.next()) {
      case XmlReader::Event::start:
        out.append("<").append(xml.name());
        for (std::string_view name : attributes)
          if (const std::string* value = xml.attribute(name))
            out.append(" ").append(name).append("=").append(*value);
        out += ">\n";
        break;
      case XmlReader::Event::end:
        out.append("</").append(xml.name()).append(">\n");
        break;
      case XmlReader::Event::text:
        out.append("'").append(xml.text()).append("'\n");
        break;
      case XmlReader::Event::done:
        return out + "done";
      case XmlReader::Event::failed:
        return out + xml.failure();
    }
  }
}

// Elements nested and empty, their attributes by local name whatever their
// prefix, text between; the declaration, comments and processing
// instructions passed over, a CDATA section given as written.
TEST(XmlReader, GivesElementsAttributesAndText) {
  EXPECT_EQ(
      pieces_of(
          "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a workbook -->"
          "<x:sheets xmlns:x='u'><x:sheet name=\"One\" r:id = 'rId1'/>a<?pi?>b<![CDATA[<&>]]></x:sheets>\n",
          {"name", "id"}),
      "<sheets>\n<sheet name=One id=rId1>\n</sheet>\n'a'\n'b'\n'<&>'\n</sheets>\ndone");
}

// The five entities and character references, decimal and hex, as UTF-8;
// line ends as LF in text (a CR referred to kept), and every blank written
// in an attribute a space.
TEST(XmlReader, ReplacesReferencesAndLineEnds) {
  EXPECT_EQ(pieces_of("<t v='a&#9;b&#10;c\td\r\ne'>&amp;&lt;&gt;&quot;&apos; &#1069;&#x42F;"
                      "&#x1F600; a\r\nb\rc&#13;d</t>",
                      {"v"}),
            "<t v=a\tb\nc d e>\n'&<>\"' \xD0\xAD\xD0\xAF\xF0\x9F\x98\x80 a\nb\nc\rd'\n</t>\ndone");
}

// A document type, entities of its own or any but the five, and what is
// not XML are refused, each with why; nothing is expanded.
TEST(XmlReader, RefusesEntitiesAndWhatIsNotXml) {
  std::string nested;
  for (std::size_t i = 0; i <= XmlReader::kDeepest; ++i) nested += "<a>";
  struct Case {
    std::string document;
    std::string_view failure;
  } cases[] = {
      {"<!DOCTYPE lol [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]><t>&lol2;</t>",
       "a part of the workbook declares a document type or entities, which are not read"},
      {"<t><!ENTITY x 'y'></t>",
       "a part of the workbook declares a document type or entities, which are not read"},
      {"<t>&lol;</t>",
       "a part of the workbook refers to an entity other than XML's own five, which are not read"},
      {"<t a='&nbsp;'/>",
       "a part of the workbook refers to an entity other than XML's own five, which are not read"},
      {"<t>&#0;</t>", "a part of the workbook refers to a character that XML cannot hold"},
      {"<t>&#1;</t>", "a part of the workbook refers to a character that XML cannot hold"},
      {"<t>&#xD800;</t>", "a part of the workbook refers to a character that XML cannot hold"},
      {"<t>&#x110000;</t>", "a part of the workbook refers to a character that XML cannot hold"},
      {"<t>&#x;</t>", "a part of the workbook refers to a character that XML cannot hold"},
      {"<t>&#12a;</t>", "a part of the workbook refers to a character that XML cannot hold"},
      {"<t>&#99999999999;</t>", "a part of the workbook is not well-formed XML"},
      {"<t>AT&T</t>", "a part of the workbook is not well-formed XML"},
      {"<t>\xC0\xAF</t>", "a part of the workbook is not XML in UTF-8"},
      {"<t>\x01</t>", "a part of the workbook is not XML in UTF-8"},
      {"\xFF\xFE<\0t\0/\0>\0", "a part of the workbook is not XML in UTF-8"},
      {"<t>", "a part of the workbook is not well-formed XML"},
      {"<t></u>", "a part of the workbook is not well-formed XML"},
      {"<t/><u/>", "a part of the workbook is not well-formed XML"},
      {"x<t/>", "a part of the workbook is not well-formed XML"},
      {"<![CDATA[x]]><t/>", "a part of the workbook is not well-formed XML"},
      {"", "a part of the workbook is not well-formed XML"},
      {"<!-- -->", "a part of the workbook is not well-formed XML"},
      {"<t a></t>", "a part of the workbook is not well-formed XML"},
      {"<t a=b></t>", "a part of the workbook is not well-formed XML"},
      {"<t a='b></t>", "a part of the workbook is not well-formed XML"},
      {"<t a='<'/>", "a part of the workbook is not well-formed XML"},
      {"< t/>", "a part of the workbook is not well-formed XML"},
      {"<t a='b'", "a part of the workbook is not well-formed XML"},
      {"<t><!-- </t>", "a part of the workbook is not well-formed XML"},
      {"<t><?pi </t>", "a part of the workbook is not well-formed XML"},
      {"<t><![CDATA[ </t>", "a part of the workbook is not well-formed XML"},
      {nested, "a part of the workbook nests its elements deeper than a workbook does"},
  };
  for (const Case& c : cases) {
    const std::string pieces = pieces_of(c.document);
    EXPECT_EQ(pieces.substr(pieces.rfind('\n') + 1), c.failure) << c.document;
  }
}

// A failure stays: what comes after it is not read.
TEST(XmlReader, StaysFailed) {
  XmlReader xml("<t>&x;<u/></t>");
  EXPECT_EQ(xml.next(), XmlReader::Event::start);
  EXPECT_EQ(xml.next(), XmlReader::Event::failed);
  EXPECT_EQ(xml.next(), XmlReader::Event::failed);
}

}  // namespace
}  // namespace exchange
