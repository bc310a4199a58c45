// The Kdenlive descriptions of the frei0r libraries, one XML file per
// plug-in, checked against the built library they describe: Kdenlive shows
// what a description says and sets the parameters it names, so a name the
// library does not know, a missing parameter or a wrong default would be
// silently lost in the editor. Where Kdenlive's own descriptions are
// installed (Debian's kdenlive-data), every element, attribute and parameter
// type used here must also be one Kdenlive's own files use.
#include <gtest/gtest.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tests/frei0r_host.h"

namespace {

namespace fs = std::filesystem;

using XmlDocument = std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)>;

XmlDocument readXml(const fs::path& path) {
    return XmlDocument(xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS), xmlFreeDoc);
}

std::string nameOf(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

std::string attribute(const xmlNode* node, const char* name) {
    xmlChar* value = xmlGetProp(node, reinterpret_cast<const xmlChar*>(name));
    if (value == nullptr) return "";
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

bool hasAttribute(const xmlNode* node, const char* name) {
    return xmlHasProp(node, reinterpret_cast<const xmlChar*>(name)) != nullptr;
}

std::string textOf(const xmlNode* node) {
    xmlChar* value = xmlNodeGetContent(node);
    std::string text(reinterpret_cast<const char*>(value));
    xmlFree(value);
    return text;
}

std::vector<const xmlNode*> elements(const xmlNode* parent) {
    std::vector<const xmlNode*> children;
    for (const xmlNode* child = parent->children; child != nullptr; child = child->next) {
        if (child->type == XML_ELEMENT_NODE) children.push_back(child);
    }
    return children;
}

const xmlNode* child(const xmlNode* parent, const std::string& name) {
    for (const xmlNode* element : elements(parent)) {
        if (nameOf(element) == name) return element;
    }
    return nullptr;
}

fs::path descriptionOf(const std::string& pluginName) {
    return fs::path(QIVXF_KDENLIVE_DIR) / ("frei0r_" + frei0rName(pluginName) + ".xml");
}

class KdenliveDescription : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        fLibrary = std::make_unique<Frei0rLibrary>(GetParam());
        fDocument = readXml(descriptionOf(GetParam()));
        ASSERT_NE(fDocument, nullptr) << descriptionOf(GetParam()) << " is missing or not well-formed";
        fRoot = xmlDocGetRootElement(fDocument.get());
        ASSERT_NE(fRoot, nullptr);
    }

    std::unique_ptr<Frei0rLibrary> fLibrary;
    XmlDocument fDocument{nullptr, xmlFreeDoc};
    const xmlNode* fRoot = nullptr;
};

TEST_P(KdenliveDescription, NamesTheFrei0rTransitionAsKdenlivesOwnDo) {
    const std::string service = "frei0r." + frei0rName(GetParam());
    ASSERT_NE(fDocument->intSubset, nullptr) << "no document type";
    EXPECT_EQ(nameOf(reinterpret_cast<const xmlNode*>(fDocument->intSubset)), "kpartgui");
    EXPECT_EQ(nameOf(fRoot), "transition");
    EXPECT_EQ(attribute(fRoot, "tag"), service);
    EXPECT_EQ(attribute(fRoot, "id"), service);
    EXPECT_FALSE(hasAttribute(fRoot, "type")) << "a typed transition is not offered as a composition";

    const frei0r::PluginInfo info = fLibrary->info();
    ASSERT_NE(child(fRoot, "name"), nullptr);
    EXPECT_EQ(textOf(child(fRoot, "name")), info.name);
    ASSERT_NE(child(fRoot, "description"), nullptr);
    const std::string description = textOf(child(fRoot, "description"));
    EXPECT_EQ(description, info.explanation);
    EXPECT_EQ(description.find('\n'), std::string::npos) << "one line";
    ASSERT_NE(child(fRoot, "author"), nullptr);
    EXPECT_FALSE(textOf(child(fRoot, "author")).empty());
}

// Every parameter of the library once, in the library's order, under the
// name the library reports, with the library's default: the on/off ones as
// switches, "Cross Fade" animated from its default to 1 over the
// composition, the others as sliders over [0, 1].
TEST_P(KdenliveDescription, DescribesEveryParameterOfTheLibrary) {
    std::vector<const xmlNode*> parameters;
    for (const xmlNode* element : elements(fRoot)) {
        if (nameOf(element) == "parameter") parameters.push_back(element);
    }
    const int count = fLibrary->info().num_params;
    ASSERT_EQ(parameters.size(), static_cast<size_t>(count));
    const Frei0rInstance fresh(*fLibrary, 16, 9);
    for (int index = 0; index < count; ++index) {
        const xmlNode* parameter = parameters[static_cast<size_t>(index)];
        const std::string name = fLibrary->paramInfo(index).name;
        SCOPED_TRACE(name);
        EXPECT_EQ(attribute(parameter, "name"), name);
        ASSERT_NE(child(parameter, "name"), nullptr);
        EXPECT_EQ(textOf(child(parameter, "name")), name);
        ASSERT_NE(child(parameter, "comment"), nullptr);
        EXPECT_EQ(textOf(child(parameter, "comment")), fLibrary->paramInfo(index).explanation);

        // Parameters are floats in the library; the description holds the
        // shortest decimal that reads back as the same float.
        const float libraryDefault = static_cast<float>(fresh.get(index));
        const std::string type = attribute(parameter, "type");
        const std::string defaultText = attribute(parameter, "default");
        if (name == "Cross Fade") {
            EXPECT_EQ(type, "simplekeyframe");
            EXPECT_EQ(libraryDefault, 0.0f);
            EXPECT_EQ(defaultText, "0=0;-1=1") << "from the default, 0, on the first frame to 1 on the last";
            EXPECT_EQ(std::stod(attribute(parameter, "max")) / std::stod(attribute(parameter, "factor")), 1.0);
        } else if (name == "Ping Pong" || name == "Reverse" || name == "Switch") {
            EXPECT_EQ(type, "bool");
            EXPECT_TRUE(defaultText == "0" || defaultText == "1") << defaultText;
            EXPECT_EQ(std::stof(defaultText), libraryDefault);
        } else {
            EXPECT_EQ(type, "constant");
            EXPECT_EQ(std::stof(defaultText), libraryDefault) << defaultText;
            const double factor = std::stod(attribute(parameter, "factor"));
            EXPECT_EQ(std::stod(attribute(parameter, "min")) / factor, 0.0);
            EXPECT_EQ(std::stod(attribute(parameter, "max")) / factor, 1.0);
        }
    }
}

// What Kdenlive's own transition and effect descriptions use: element names,
// the attributes of each element, and parameter types.
struct KdenliveVocabulary {
    std::set<std::string> elements;
    std::set<std::string> attributes;  // "element@attribute"
    std::set<std::string> parameterTypes;
};

void collect(const xmlNode* node, KdenliveVocabulary& vocabulary) {
    const std::string element = nameOf(node);
    vocabulary.elements.insert(element);
    for (const xmlAttr* property = node->properties; property != nullptr; property = property->next) {
        vocabulary.attributes.insert(element + "@" + reinterpret_cast<const char*>(property->name));
    }
    if (element == "parameter") vocabulary.parameterTypes.insert(attribute(node, "type"));
    for (const xmlNode* childNode : elements(node)) collect(childNode, vocabulary);
}

TEST_P(KdenliveDescription, UsesOnlyWhatKdenlivesOwnDescriptionsUse) {
    const fs::path kdenliveData = QIVXF_KDENLIVE_DATA_DIR;
    if (!fs::exists(kdenliveData / "transitions")) {
        GTEST_SKIP() << "Kdenlive's own descriptions are not installed in " << kdenliveData;
    }
    KdenliveVocabulary own;
    for (const char* folder : {"transitions", "effects"}) {
        for (const auto& entry : fs::directory_iterator(kdenliveData / folder)) {
            if (entry.path().extension() != ".xml") continue;
            const XmlDocument document = readXml(entry.path());
            if (document != nullptr) collect(xmlDocGetRootElement(document.get()), own);
        }
    }
    ASSERT_TRUE(own.parameterTypes.count("simplekeyframe")) << "not Kdenlive's descriptions";
    KdenliveVocabulary ours;
    collect(fRoot, ours);
    for (const std::string& element : ours.elements) EXPECT_TRUE(own.elements.count(element)) << element;
    for (const std::string& used : ours.attributes) EXPECT_TRUE(own.attributes.count(used)) << used;
    for (const std::string& type : ours.parameterTypes) EXPECT_TRUE(own.parameterTypes.count(type)) << type;
}

INSTANTIATE_TEST_SUITE_P(Libraries, KdenliveDescription, ::testing::ValuesIn(builtPlugins()),
                         [](const auto& info) { return info.param; });

// One description per library and none for a library that is not built.
TEST(KdenliveDescriptions, OneForEveryLibrary) {
    std::set<std::string> described;
    for (const auto& entry : fs::directory_iterator(QIVXF_KDENLIVE_DIR)) {
        described.insert(entry.path().filename().string());
    }
    std::set<std::string> expected;
    for (const std::string& name : builtPlugins()) expected.insert(descriptionOf(name).filename().string());
    EXPECT_EQ(described, expected);
}

}  // namespace
