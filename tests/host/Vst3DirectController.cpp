/*
 * Makes a second edit controller of the instance's controller class through the binary's already
 * loaded factory, then joins its connection point to the component's so it reaches the same
 * processor. Any failed step leaves controller null, and each method checks that. Destruction
 * undoes construction in reverse order: disconnect, terminate, then release the three owned
 * references.
 */
#include "tests/host/Vst3DirectController.h"

#include "tests/host/Vst3TestHost.h"

#include <dlfcn.h>

// Steinberg's interface headers are not held to our warnings.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wnon-virtual-dtor", "-Wshadow")
#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

namespace savu::test
{
namespace
{
using namespace Steinberg;

/** The interface of an object, with a reference of its own; null without one. */
template <typename Interface>
Interface* queryInterfaceOf (FUnknown* object)
{
    void* found = nullptr;

    // Null for a null object or an unsupported interface. On success the reference that
    // queryInterface added belongs to the caller.
    if (object == nullptr || object->queryInterface (Interface::iid, &found) != kResultOk)
        return nullptr;

    return static_cast<Interface*> (found);
}

/** The plug-in's factory, which JUCE's hosting has loaded already; null when
    the binary is not loaded. */
IPluginFactory* loadedFactory()
{
    // RTLD_NOLOAD only finds a binary that is already loaded and never loads it.
    auto* module = dlopen (SAVU_VST3_BINARY, RTLD_NOW | RTLD_NOLOAD);

    if (module == nullptr)
        return nullptr;

    const auto getFactory = reinterpret_cast<GetFactoryProc> (dlsym (module, "GetPluginFactory"));
    // The factory is returned with a reference for the caller to release.
    auto* factory = getFactory != nullptr ? getFactory() : nullptr; // with a reference for us
    // Balances this function's own dlopen.
    dlclose (module); // JUCE's hosting keeps it loaded
    return factory;
}
} // namespace

Vst3DirectController::Vst3DirectController (juce::AudioPluginInstance& instance)
{
    auto* component = componentOf (instance);
    auto* factory = loadedFactory();
    TUID controllerClass {};

    // Only the factory's reference is dropped here, since it is the only one taken so far.
    if (component == nullptr || factory == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
    {
        if (factory != nullptr)
            factory->release();

        return;
    }

    void* made = nullptr;
    const auto createdResult = factory->createInstance (controllerClass, Vst::IEditController::iid, &made);
    // The factory is no longer needed once creation has succeeded or failed.
    factory->release();

    if (createdResult != kResultOk || made == nullptr)
        return;

    auto* created = static_cast<Vst::IEditController*> (made);
    // Queried before initialize. If a later step fails they stay set, and the destructor releases
    // them.
    controllerConnection = queryInterfaceOf<Vst::IConnectionPoint> (created);
    componentConnection = queryInterfaceOf<Vst::IConnectionPoint> (component);

    // The controller finds the component's processor through the connection.
    if (created->initialize (nullptr) != kResultOk || controllerConnection == nullptr || componentConnection == nullptr
        || controllerConnection->connect (componentConnection) != kResultOk)
    {
        // Undoes the creation, while the connection references wait for the destructor.
        created->terminate();
        created->release();
        return;
    }

    // Set only after every step has succeeded, which is what isValid reports.
    controller = created;
}

Vst3DirectController::~Vst3DirectController()
{
    if (controller != nullptr)
    {
        // The controller is disconnected before terminate, the reverse of construction.
        controllerConnection->disconnect (componentConnection);
        controller->terminate();
        controller->release();
    }

    if (controllerConnection != nullptr)
        controllerConnection->release();

    if (componentConnection != nullptr)
        componentConnection->release();
}

std::vector<juce::uint32> Vst3DirectController::getParameterIds() const
{
    std::vector<juce::uint32> ids;

    if (controller == nullptr)
        return ids;

    // Indices whose info the controller refuses are skipped, so the list can be shorter than the
    // count.
    for (int32 index = 0; index < controller->getParameterCount(); ++index)
    {
        Vst::ParameterInfo info {};

        if (controller->getParameterInfo (index, info) == kResultOk)
            ids.push_back (info.id);
    }

    return ids;
}

bool Vst3DirectController::setParamNormalized (juce::uint32 id, double value)
{
    return controller != nullptr && controller->setParamNormalized (id, value) == kResultOk;
}

double Vst3DirectController::getParamNormalized (juce::uint32 id) const
{
    // -1.0 lies outside the normalised range and marks that there is no controller.
    return controller != nullptr ? controller->getParamNormalized (id) : -1.0;
}

} // namespace savu::test
