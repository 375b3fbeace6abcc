// GlFunctions.h -- the OpenGL 3.3 core entry points the device uses, loaded through SDL
#pragma once
#include <GL/glcorearb.h>

// Each line names one function and its pointer type; the loader and the declarations both read it.
#define TIDEWYN_GL_FUNCTIONS(X)                                                                              \
    X(glGetString, PFNGLGETSTRINGPROC)                                                                       \
    X(glGetIntegerv, PFNGLGETINTEGERVPROC)                                                                   \
    X(glGetError, PFNGLGETERRORPROC)                                                                         \
    X(glEnable, PFNGLENABLEPROC)                                                                             \
    X(glDisable, PFNGLDISABLEPROC)                                                                           \
    X(glBlendFunc, PFNGLBLENDFUNCPROC)                                                                       \
    X(glDepthFunc, PFNGLDEPTHFUNCPROC)                                                                       \
    X(glDepthMask, PFNGLDEPTHMASKPROC)                                                                       \
    X(glColorMask, PFNGLCOLORMASKPROC)                                                                       \
    X(glCullFace, PFNGLCULLFACEPROC)                                                                         \
    X(glFrontFace, PFNGLFRONTFACEPROC)                                                                       \
    X(glScissor, PFNGLSCISSORPROC)                                                                           \
    X(glViewport, PFNGLVIEWPORTPROC)                                                                         \
    X(glClearColor, PFNGLCLEARCOLORPROC)                                                                     \
    X(glClearDepth, PFNGLCLEARDEPTHPROC)                                                                     \
    X(glClear, PFNGLCLEARPROC)                                                                               \
    X(glFlush, PFNGLFLUSHPROC)                                                                               \
    X(glFinish, PFNGLFINISHPROC)                                                                             \
    X(glPixelStorei, PFNGLPIXELSTOREIPROC)                                                                   \
    X(glReadPixels, PFNGLREADPIXELSPROC)                                                                     \
    X(glGenTextures, PFNGLGENTEXTURESPROC)                                                                   \
    X(glDeleteTextures, PFNGLDELETETEXTURESPROC)                                                             \
    X(glBindTexture, PFNGLBINDTEXTUREPROC)                                                                   \
    X(glActiveTexture, PFNGLACTIVETEXTUREPROC)                                                               \
    X(glTexImage2D, PFNGLTEXIMAGE2DPROC)                                                                     \
    X(glTexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                                                               \
    X(glGetTexImage, PFNGLGETTEXIMAGEPROC)                                                                   \
    X(glTexParameteri, PFNGLTEXPARAMETERIPROC)                                                               \
    X(glTexParameteriv, PFNGLTEXPARAMETERIVPROC)                                                             \
    X(glGenerateMipmap, PFNGLGENERATEMIPMAPPROC)                                                             \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                           \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                     \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                           \
    X(glFramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)                                                 \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                           \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                             \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                                                           \
    X(glFenceSync, PFNGLFENCESYNCPROC)                                                                       \
    X(glClientWaitSync, PFNGLCLIENTWAITSYNCPROC)                                                             \
    X(glDeleteSync, PFNGLDELETESYNCPROC)                                                                     \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                         \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                   \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                         \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                   \
    X(glGenBuffers, PFNGLGENBUFFERSPROC)                                                                     \
    X(glDeleteBuffers, PFNGLDELETEBUFFERSPROC)                                                               \
    X(glBindBuffer, PFNGLBINDBUFFERPROC)                                                                     \
    X(glBufferData, PFNGLBUFFERDATAPROC)                                                                     \
    X(glMapBufferRange, PFNGLMAPBUFFERRANGEPROC)                                                             \
    X(glUnmapBuffer, PFNGLUNMAPBUFFERPROC)                                                                   \
    X(glFlushMappedBufferRange, PFNGLFLUSHMAPPEDBUFFERRANGEPROC)                                             \
    X(glGenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                                                           \
    X(glDeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)                                                     \
    X(glBindVertexArray, PFNGLBINDVERTEXARRAYPROC)                                                           \
    X(glEnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC)                                           \
    X(glVertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)                                                   \
    X(glCreateShader, PFNGLCREATESHADERPROC)                                                                 \
    X(glShaderSource, PFNGLSHADERSOURCEPROC)                                                                 \
    X(glCompileShader, PFNGLCOMPILESHADERPROC)                                                               \
    X(glGetShaderiv, PFNGLGETSHADERIVPROC)                                                                   \
    X(glGetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)                                                         \
    X(glDeleteShader, PFNGLDELETESHADERPROC)                                                                 \
    X(glCreateProgram, PFNGLCREATEPROGRAMPROC)                                                               \
    X(glAttachShader, PFNGLATTACHSHADERPROC)                                                                 \
    X(glBindAttribLocation, PFNGLBINDATTRIBLOCATIONPROC)                                                     \
    X(glLinkProgram, PFNGLLINKPROGRAMPROC)                                                                   \
    X(glGetProgramiv, PFNGLGETPROGRAMIVPROC)                                                                 \
    X(glGetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)                                                       \
    X(glDeleteProgram, PFNGLDELETEPROGRAMPROC)                                                               \
    X(glUseProgram, PFNGLUSEPROGRAMPROC)                                                                     \
    X(glGetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)                                                     \
    X(glUniform1i, PFNGLUNIFORM1IPROC)                                                                       \
    X(glUniform1f, PFNGLUNIFORM1FPROC)                                                                       \
    X(glUniform3iv, PFNGLUNIFORM3IVPROC)                                                                     \
    X(glUniform4fv, PFNGLUNIFORM4FVPROC)                                                                     \
    X(glUniform4iv, PFNGLUNIFORM4IVPROC)                                                                     \
    X(glUniform2iv, PFNGLUNIFORM2IVPROC)                                                                     \
    X(glUniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)                                                         \
    X(glDrawElementsBaseVertex, PFNGLDRAWELEMENTSBASEVERTEXPROC)

namespace platform::gl
{
// Turns each table line into a declaration: X(glEnable, PFNGLENABLEPROC) becomes "extern
// PFNGLENABLEPROC glEnable;". The names are therefore pointer variables in platform::gl and not
// functions, so a call written glEnable(...) in this namespace goes through whatever the pointer
// holds at that moment. InstallMeasure relies on this: it replaces some of the pointers with
// counting wrappers, and callers need no change. Code that copies a pointer before that would keep
// calling the driver directly and go uncounted.
#define TIDEWYN_GL_DECLARE(name, type) extern type name;
// GlFunctions.cpp expands the same table into the definitions and again into the lookups, so a new
// entry point takes one new line in the table and nothing else here. The first column must be the
// exact OpenGL name, because the loader turns it into the string it looks up. Adding a line also
// makes that function a requirement: LoadFunctions returns false when its pointer comes back null.
// Functions that may be absent are better loaded apart, as InstallMeasure does with the query
// functions.
TIDEWYN_GL_FUNCTIONS(TIDEWYN_GL_DECLARE)
#undef TIDEWYN_GL_DECLARE

// Loads every entry point from the current context; false when one is missing.
bool LoadFunctions();
} // namespace platform::gl
