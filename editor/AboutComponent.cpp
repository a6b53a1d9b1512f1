#include "editor/AboutComponent.h"

#include "editor/SavuLookAndFeel.h"
#include "pluginCore/gui/platform/ExternalOpener.h"
#include "processor/SavuAudioProcessor.h"

#include <cmath>

namespace
{
const juce::Colour defaultBackground { 0xff111111 };
} // namespace

AboutComponent::AboutComponent (SavuAudioProcessor& owner)
    : processor (owner),
      backgroundColour (defaultBackground),
      titleLabel ({}, "SAVU"),
      versionLabel ({}, processor.getVersionInfoText()),
      legalLabel1 ({}, "Savu and its logo are trademarks of " + processor.getCompanyName() + "."),
      legalLabel2 ({}, juce::String::charToString (0x00a9) + " " + juce::String (processor.getCopyrightYear()) + " "
                           + processor.getCompanyName() + ". All rights reserved."),
      webLabel ({}, juce::URL (SavuAudioProcessor::getMakerWebAddress()).getDomain())
{
    // Clicks on the texts are clicks on the panel, which hides it.
    for (auto* label : { &titleLabel, &versionLabel, &blankLabel, &legalLabel1, &legalLabel2, &webLabel })
    {
        label->setJustificationType (juce::Justification::centred);
        label->setInterceptsMouseClicks (false, false);
        addAndMakeVisible (label);
    }

    // Except the web address, which also reaches mouseDown as a listener.
    webLabel.setInterceptsMouseClicks (true, false);
    webLabel.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    applyProductColours();
    repaint();

    webLabel.addMouseListener (this, false);
}

AboutComponent::~AboutComponent()
{
    webLabel.removeMouseListener (this);
}

void AboutComponent::mouseDown (const juce::MouseEvent& event)
{
    // originalComponent is the component the press began on, so a press on the background fails
    // this test and only hides the panel.
    if (event.originalComponent == &webLabel)
        ov::pluginCore::ExternalOpener::openUrl (juce::URL (SavuAudioProcessor::getMakerWebAddress()));

    setVisible (false);
}

void AboutComponent::paint (juce::Graphics& g)
{
    g.fillAll (backgroundColour);
}

void AboutComponent::resized()
{
    const auto margin = (int) ((float) getHeight() * 0.03f);
    auto area = juce::Rectangle<int> (margin, margin, juce::jmax (0, getWidth() - 2 * margin),
                                      juce::jmax (0, getHeight() - 2 * margin));

    // At a height of 400 the margin is 12 and the area is 376 high, so unit is 37. The bottom then
    // loses 30 and the top 62, the title gets 111, the version row 29, then an 18 gap comes before
    // a 29-high web row.
    const auto unit = (int) ((float) area.getHeight() * 0.1f);

    area.removeFromBottom ((int) ((float) area.getHeight() * 0.08f));
    area.removeFromTop ((int) ((float) unit * 1.7f));
    titleLabel.setBounds (area.removeFromTop (3 * unit));
    versionLabel.setBounds (area.removeFromTop ((int) ((float) unit * 0.8f)));
    area.removeFromTop (unit / 2);

    // The label font follows the label's height: measure the text in the row.
    const auto webRow = area.removeFromTop ((int) ((float) unit * 0.8f));
    webLabel.setBounds (webRow);
    // The full-row setBounds above gives the label its height before its font is asked for; ceil
    // keeps the label from being narrower than its text.
    const auto textWidth = (int) std::ceil (getLookAndFeel().getLabelFont (webLabel).getStringWidthFloat (webLabel.getText()));
    // Centres the narrowed label in its row: a 300-wide row with 120-wide text starts 90 pixels
    // in.
    webLabel.setBounds (webRow.getX() + (webRow.getWidth() - textWidth) / 2, webRow.getY(), textWidth, webRow.getHeight());
}

void AboutComponent::colourChanged()
{
    applyProductColours();
}

void AboutComponent::applyProductColours()
{
    // The cast gives null under any other look-and-feel, and then the panel keeps its current
    // colours.
    auto* productLookAndFeel = dynamic_cast<SavuLookAndFeel*> (&getLookAndFeel());

    if (productLookAndFeel == nullptr)
        return;

    backgroundColour = productLookAndFeel->backgroundColour;

    for (auto* label : { &titleLabel, &webLabel })
        label->setColour (juce::Label::textColourId, productLookAndFeel->accentColour);

    for (auto* label : { &versionLabel, &blankLabel, &legalLabel1, &legalLabel2 })
        label->setColour (juce::Label::textColourId, backgroundColour.contrasting (0.75f));

    // paint reads backgroundColour, so the panel must redraw after it changes.
    repaint();
}
