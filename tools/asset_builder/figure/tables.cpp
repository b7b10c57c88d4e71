/*
 * Writes two tab-separated tables about body parts, one of names and one of joints. Ids and most
 * text ids derive from a part's place in Parts(), so reordering that list renumbers the rows and
 * shifts their texts.
 */
#include <fmt/format.h>

#include "asset_builder/figure/anatomy.h"
#include "asset_builder/figure/figure.h"

namespace qv::assets::figure {
namespace {

// Each of these ranges of content/tables/Languages.tsv has a text for every part, in their order.
constexpr int kFirstNameText = 201000, kFirstAttachmentText = 201100, kFirstMotorText = 201200;
constexpr int kRootNameText = 110263;

// Works by address, so `part` must be an element of Parts() itself; a copy would give a
// meaningless index.
int IndexOf(const Part& part) {
    return static_cast<int>(&part - Parts().data());
}

int NameText(const Part& part) {
    // The root's text lies outside the range, yet its index still counts: a part at index 3 has
    // text 201003 wherever the root stands.
    return part.limb == Limb::Root ? kRootNameText : kFirstNameText + IndexOf(part);
}

std::string NameRow(const Part& part) {
    return fmt::format("{0}\t{1}\t{1},{2}\t{3}\n", IndexOf(part) + 1, part.name, part.chineseName, NameText(part));
}

// Attachments take their text from the part that owns the joint, not from this one. With no part
// on the parent bone, the part is named as its own inner part.
std::string JointRow(const Part& part) {
    std::vector<int> attachments;
    for (const Part* owner : JointsOn(part)) attachments.push_back(kFirstAttachmentText + IndexOf(*owner));
    const Part* inner = PartOn(part.bone->parent);
    return fmt::format("{0}\t{1}\t{2}\t{3}\t{1}\t{4}\n", IndexOf(part) + 1, NameText(part),
                       kFirstMotorText + IndexOf(part), NameText(inner ? *inner : part), fmt::join(attachments, ","));
}

}  // namespace

void WriteTables(const ContentWriter& content) {
    std::string names = "The names by which a part of an avatar is known.\nId\tKey\tValues\tLID\n";
    std::string joints =
        "The joint and the attachments of each body part, as text ids.\n"
        "Id\tName\tMotor6DName\tMotor6DPart0\tMotor6DPart1\tAttachmentName\n";
    for (const Part& part : Parts()) {
        names += NameRow(part);
        // Parts that share a bone get no joint row, so ids in that table may skip numbers.
        if (part.OwnsBone()) joints += JointRow(part);
    }
    content.WriteFile("tables/BodyPartConfig.tsv", AsBytes(names));
    content.WriteFile("tables/BodyPartAddMotor6DAndAttachmentConfig.tsv", AsBytes(joints));
}

}  // namespace qv::assets::figure
