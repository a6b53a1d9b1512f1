// Writes the icons of the framework and of the product as path data in
// JUCE's path stream format (juce::Path::writePathToStream), the form in
// which they are compiled into the plug-in. scripts/generate-icons.sh fetches
// the inputs and runs it; its output is committed, so a normal build never
// needs the inputs.
//
// Inputs: the SVG files of the Bootstrap Icons set (MIT licence) and two
// weights of the Barlow typeface (SIL Open Font License) for the lettering of
// the logos. Everything else, the maker's emblem and the bar beside the
// snowflake, is drawn here.
//
// Usage: icon_generator <bootstrap icons folder> <Barlow SemiBold .ttf>
//                       <Barlow Bold .ttf> <output folder> [<preview folder>]

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

namespace
{
[[noreturn]] void fail (const juce::String& message)
{
    std::cerr << "icon_generator: " << message << std::endl;
    std::exit (1);
}

/** Every <path> of an SVG file, in document order, as one path. A file with a
    single path keeps its fill rule; several paths are filled together with
    the non-zero rule, so that overlapping parts (a note's head and stem) stay
    filled rather than cancelling each other. */
juce::Path readSvgIcon (const juce::File& folder, const juce::String& name)
{
    const auto file = folder.getChildFile (name + ".svg");
    const auto svg = juce::XmlDocument::parse (file);

    if (svg == nullptr)
        fail ("cannot read " + file.getFullPathName());

    juce::Path result;
    int numPaths = 0;
    bool evenOdd = false;

    for (auto* element : svg->getChildWithTagNameIterator ("path"))
    {
        result.addPath (juce::Drawable::parseSVGPath (element->getStringAttribute ("d")));
        evenOdd = element->getStringAttribute ("fill-rule") == "evenodd";
        ++numPaths;
    }

    if (numPaths == 0)
        fail ("no path in " + file.getFullPathName());

    result.setUsingNonZeroWinding (numPaths > 1 || ! evenOdd);
    return result;
}

/** The outlines of a line of text set in the given font file, baseline at y = 0. */
juce::Path letterOutlines (const juce::File& fontFile, const juce::String& text, float height, float extraKerning)
{
    juce::MemoryBlock data;

    if (! fontFile.loadFileAsData (data))
        fail ("cannot read " + fontFile.getFullPathName());

    const auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr)
        fail ("not a font: " + fontFile.getFullPathName());

    const auto font = juce::Font (typeface).withHeight (height).withExtraKerningFactor (extraKerning);

    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);

    juce::Path path;
    glyphs.createPath (path);
    return path;
}

/** The maker's emblem: a ring holding three bars that fall away to the right,
    a sound dying out. Centred on (0, 0), 88 units across. */
juce::Path makerEmblem()
{
    juce::Path circle;
    circle.addEllipse (-39.5f, -39.5f, 79.0f, 79.0f);

    juce::Path emblem;
    juce::PathStrokeType (9.0f).createStrokedPath (emblem, circle);

    const float barWidth = 10.0f;
    const float heights[] = { 44.0f, 30.0f, 16.0f };

    for (int i = 0; i < 3; ++i)
    {
        const auto x = -20.0f + (float) i * 15.0f;
        emblem.addRoundedRectangle (x, -heights[i] * 0.5f, barWidth, heights[i], barWidth * 0.5f);
    }

    return emblem;
}

juce::Path makerLogo (const juce::File& semiBoldFont)
{
    auto logo = makerEmblem();

    // Barlow's capitals stand about 0.7 of the font height above the baseline;
    // the emblem is centred on them.
    auto name = letterOutlines (semiBoldFont, "OLVANE", 100.0f, 0.08f);
    const auto capitals = name.getBounds();
    name.applyTransform (juce::AffineTransform::translation (66.0f - capitals.getX(), -capitals.getCentreY()));

    logo.addPath (name);
    logo.setUsingNonZeroWinding (true);
    return logo;
}

juce::Path productLogo (const juce::File& boldFont)
{
    auto logo = letterOutlines (boldFont, "SAVU", 100.0f, 0.12f);
    logo.setUsingNonZeroWinding (true);
    return logo;
}

/** The snowflake with a short bar to its right, level with its centre. */
juce::Path freezeIcon (const juce::File& svgFolder)
{
    auto icon = readSvgIcon (svgFolder, "snow");
    icon.addRoundedRectangle (17.0f, 7.25f, 4.0f, 1.5f, 0.75f);
    icon.setUsingNonZeroWinding (true);
    return icon;
}

void writeIcon (const juce::Path& path, const juce::File& file, const juce::File& previewFolder)
{
    if (path.isEmpty())
        fail ("empty icon " + file.getFileName());

    juce::MemoryOutputStream data;
    path.writePathToStream (data);

    if (! file.getParentDirectory().createDirectory() || ! file.replaceWithData (data.getData(), data.getDataSize()))
        fail ("cannot write " + file.getFullPathName());

    std::cout << file.getFullPathName() << ": " << data.getDataSize() << " bytes" << std::endl;

    if (previewFolder == juce::File())
        return;

    // A look at the result: white on the header's dark grey, fitted into 512 x 256.
    juce::Image image (juce::Image::RGB, 512, 256, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff111111));
    g.setColour (juce::Colours::white);
    g.fillPath (path, path.getTransformToScaleToFit (juce::Rectangle<float> (16.0f, 16.0f, 480.0f, 224.0f), true));

    previewFolder.createDirectory();
    const auto previewFile = previewFolder.getChildFile (file.getFileNameWithoutExtension() + ".png");
    previewFile.deleteFile();
    juce::FileOutputStream out (previewFile);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 5)
        fail ("usage: icon_generator <bootstrap icons folder> <Barlow SemiBold .ttf> <Barlow Bold .ttf> <output folder> [<preview folder>]");

    const juce::ScopedJuceInitialiser_GUI juce;

    const auto currentFolder = juce::File::getCurrentWorkingDirectory();
    const auto svgFolder = currentFolder.getChildFile (argv[1]);
    const auto semiBoldFont = currentFolder.getChildFile (argv[2]);
    const auto boldFont = currentFolder.getChildFile (argv[3]);
    const auto output = currentFolder.getChildFile (argv[4]);
    const auto preview = argc > 5 ? currentFolder.getChildFile (argv[5]) : juce::File();

    const auto framework = output.getChildFile ("framework");
    const auto product = output.getChildFile ("product");

    writeIcon (makerLogo (semiBoldFont), framework.getChildFile ("makerLogo.path"), preview);
    writeIcon (readSvgIcon (svgFolder, "arrow-counterclockwise"), framework.getChildFile ("undo.path"), preview);
    writeIcon (readSvgIcon (svgFolder, "arrow-clockwise"), framework.getChildFile ("redo.path"), preview);
    writeIcon (readSvgIcon (svgFolder, "chevron-right"), framework.getChildFile ("chevron.path"), preview);
    writeIcon (readSvgIcon (svgFolder, "lock-fill"), framework.getChildFile ("padlock.path"), preview);
    writeIcon (readSvgIcon (svgFolder, "music-note"), framework.getChildFile ("note.path"), preview);

    writeIcon (productLogo (boldFont), product.getChildFile ("savuLogo.path"), preview);
    writeIcon (freezeIcon (svgFolder), product.getChildFile ("freeze.path"), preview);
    writeIcon (readSvgIcon (svgFolder, "rewind-fill"), product.getChildFile ("reverse.path"), preview);

    return 0;
}
