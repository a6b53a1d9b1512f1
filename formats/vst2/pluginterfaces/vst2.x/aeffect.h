// Declarations of the VST 2.4 plug-in binary interface: the effect record that
// a plug-in hands its host, the callbacks between them and the core opcodes.
//
// Written for this project from the interface's documented binary layout, and
// limited to what JUCE's VST2 client uses. JUCE includes this file inside its
// own namespace (Vst2), so it declares no namespace and no include guard
// other than its own macro.

#ifndef OLVANE_VST2_AEFFECT_H
#define OLVANE_VST2_AEFFECT_H

#if defined (_WIN32)
 #define VSTCALLBACK __cdecl
#else
 #define VSTCALLBACK
#endif

// Built-in types only: this file may be included inside a namespace, where a
// standard header must not be.
typedef short VstInt16;
typedef int VstInt32;
typedef long long VstInt64;
typedef __INTPTR_TYPE__ VstIntPtr;

struct AEffect;

/** Host callback: (effect, opcode, index, value, pointer, option) -> result. */
typedef VstIntPtr (VSTCALLBACK* audioMasterCallback) (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
typedef VstIntPtr (VSTCALLBACK* AEffectDispatcherProc) (AEffect*, VstInt32, VstInt32, VstIntPtr, void*, float);
typedef void (VSTCALLBACK* AEffectProcessProc) (AEffect*, float**, float**, VstInt32);
typedef void (VSTCALLBACK* AEffectProcessDoubleProc) (AEffect*, double**, double**, VstInt32);
typedef void (VSTCALLBACK* AEffectSetParameterProc) (AEffect*, VstInt32, float);
typedef float (VSTCALLBACK* AEffectGetParameterProc) (AEffect*, VstInt32);

/** 'VstP': the first field of every effect record. */
enum { kEffectMagic = 0x56737450 };

/** The record through which the host reaches a plug-in instance. The field
    order and sizes are the binary contract with every VST2 host. */
struct AEffect
{
    VstInt32 magic;
    AEffectDispatcherProc dispatcher;
    AEffectProcessProc process;             // accumulating process, unused since 2.4
    AEffectSetParameterProc setParameter;
    AEffectGetParameterProc getParameter;
    VstInt32 numPrograms;
    VstInt32 numParams;
    VstInt32 numInputs;
    VstInt32 numOutputs;
    VstInt32 flags;
    VstIntPtr resvd1;
    VstIntPtr resvd2;
    VstInt32 initialDelay;
    VstInt32 realQualities;
    VstInt32 offQualities;
    float ioRatio;
    void* object;
    void* user;
    VstInt32 uniqueID;
    VstInt32 version;
    AEffectProcessProc processReplacing;
    AEffectProcessDoubleProc processDoubleReplacing;
    char future[56];
};

enum VstAEffectFlags
{
    effFlagsHasEditor          = 1 << 0,
    effFlagsCanReplacing       = 1 << 4,
    effFlagsProgramChunks      = 1 << 5,
    effFlagsIsSynth            = 1 << 8,
    effFlagsNoSoundInStop      = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12
};

/** Calls from the host into the plug-in's dispatcher. */
enum AEffectOpcodes
{
    effOpen = 0,
    effClose,
    effSetProgram,
    effGetProgram,
    effSetProgramName,
    effGetProgramName,
    effGetParamLabel,
    effGetParamDisplay,
    effGetParamName,
    effGetVu,
    effSetSampleRate,
    effSetBlockSize,
    effMainsChanged,
    effEditGetRect,
    effEditOpen,
    effEditClose,
    effEditDraw,
    effEditMouse,
    effEditKey,
    effEditIdle,
    effEditTop,
    effEditSleep,
    effIdentify,
    effGetChunk,
    effSetChunk,
    effNumOpcodes
};

/** Calls from the plug-in into the host callback. */
enum AudioMasterOpcodes
{
    audioMasterAutomate = 0,
    audioMasterVersion,
    audioMasterCurrentId,
    audioMasterIdle,
    audioMasterPinConnected
};

enum
{
    kVstMaxProgNameLen   = 24,
    kVstMaxParamStrLen   = 8,
    kVstMaxVendorStrLen  = 64,
    kVstMaxProductStrLen = 64,
    kVstMaxEffectNameLen = 32
};

/** An editor's rectangle, in pixels. */
struct ERect
{
    VstInt16 top;
    VstInt16 left;
    VstInt16 bottom;
    VstInt16 right;
};

#endif
