// 3D objects: numbered objects (1 to 22,000,000), each a tree of limbs that
// carry meshes, and numbered meshes (1 to 22,000,000) to build them from.
//
// Codes: 105 file not found, 106 file exists, 7001 mesh number out of range, 7002 object could
// not be built (7029 a sphere), 7003 no such mesh, 7006 object number out of range, 7007
// object exists, 7008 no such object (or an instance where an object is needed), 7018 object
// has no limbs or could not be loaded, 7021 limb number out of range, 7023 no such limb, 7026
// limb added out of turn, 7028 limb not added, 7030 not a ".nko" name, 7032 limb has no
// mesh, 7801 no such matrix.
#pragma once
#include <cstdint>

namespace nk {

// Lifecycle.
// A model file: ".nko" files of the engine's own format (other formats come with their
// converters); its textures are found by name beside it. Texture mode 0: materials white,
// ambient from diffuse; 2 and 3 keep the stored stages (3 sets argument 1 to the texture);
// 4 sets stage 0 only; 5 as 0 with own material for ranged meshes. 7006, 7007, 105 (no such
// file), 7018 (not a readable model; the number stays free).
void LoadObject(const char* file, int object, int textureMode, int textureFlags);
void LoadObject(const char* file, int object, int textureMode);
void LoadObject(const char* file, int object);
// Writes a new ".nko" file, never replacing one; 7006, 7008, 7030 (another extension), 106
// (the file exists); "Failed to save object" when the write fails (no file is left).
void SaveObject(const char* file, int object);
// A deep copy made as a save and a load would, placed, turned and scaled as the source; an
// instance's source is cloned. Sharing animation, the clone plays the source's matrix keys.
// 7006, 7007, 7008 for the source, 7018.
void CloneObject(int object, int source, int shareAnimation);
void CloneObject(int object, int source);
void MakeObject(int object, int mesh,
                int image);  // a copy of the mesh; 7006, 7007, 7001, 7003
// An existing object's geometry replaced by an empty mesh of this vertex
// format, to fill through the vertex-data commands; 7006, 7008, 7002 (e.g. more
// than 65,535 indices).
void MakeObjectFromFormat(int object, uint32_t format, int vertexCount, int indexCount);
// Built-in primitives, centred on the origin, each a root frame named after it
// with one mesh; the automatic camera frames each. 7006, 7007; 7002 (7029 for
// the sphere) when its storage cannot be made, leaving the object with its
// empty mesh.
void MakeObjectSphere(int object, float size, int rings,
                      int segments);            // a strip
void MakeObjectSphere(int object, float size);  // 12 x 12
void MakeObjectBox(int object, float width, float height, float depth);
void MakeObjectCube(int object, float size);
void MakeObjectPyramid(int object,
                       float size);  // four sides in a cube of edge size
void MakeObjectCylinder(int object,
                        float size);  // open, diameter and height size
void MakeObjectCone(int object,
                    float size);  // open, base diameter and height size
// In the x-y plane, turned 180 degrees about y to face -z, both sides drawn.
void MakeObjectPlane(int object, float width, float height);
void MakeObjectPlane(int object, int size);  // square
void MakeObjectTriangle(int object, float x1, float y1, float z1, float x2, float y2, float z2,
                        float x3, float y3,
                        float z3);  // both sides drawn
// A copy of the limb's mesh (the source's first mesh when the limb has none)
// with the limb's offset and the source's scale and rotation, and its texture
// stages. 7006, 7007 for the new object; 7006, 7008 for the source (instances
// allowed); 7021, 7023 (also for no mesh at all).
void MakeObjectFromLimb(int object, int source, int limb);
// Draws the source's limbs with a transform of its own; 7006, 7007, 7008 for
// the source.
void InstanceObject(int object, int source);
void DeleteObject(int object);  // and its instances; nothing when it does not exist
void DeleteObjects(int first, int last);
int ObjectExist(int object);  // 7006
// Called with (object, user) when the object is deleted; 25 at most, later ones
// ignored.
void SetObjectDeleteCallback(int object, void (*callback)(int object, int user), int user);

// Transform (instances allowed). Angles in degrees, scales in percent. Each
// saves the previous position or angles, marks the object moved and recomposes
// its world matrix.
void PositionObject(int object, float x, float y, float z);
void RotateObject(int object, float ax, float ay,
                  float az);  // leaves free rotation
void XRotateObject(int object, float angle);
void YRotateObject(int object, float angle);
void ZRotateObject(int object, float angle);
void PointObject(int object, float x, float y,
                 float z);                    // nothing at its own position
void MoveObject(int object, float distance);  // along its look axis
void MoveObjectUp(int object, float distance);
void MoveObjectDown(int object, float distance);
void MoveObjectRight(int object, float distance);
void MoveObjectLeft(int object, float distance);
// Free rotation: turns about the object's own axes.
void TurnObjectLeft(int object, float angle);
void TurnObjectRight(int object, float angle);
void PitchObjectUp(int object, float angle);
void PitchObjectDown(int object, float angle);
void RollObjectLeft(int object, float angle);
void RollObjectRight(int object, float angle);
void ScaleObject(int object, float x, float y, float z);
void SetObjectRotationXYZ(int object);  // X, then Y, then Z (the default)
void SetObjectRotationZYX(int object);
void FixObjectPivot(int object);  // the rotation becomes a fixed pre-rotation; angles 0
// Follows a limb of another object: mode 0 all of it, 1 its position only, 2 as
// 0 with the object's own position zeroed. Refused when the target follows the
// object (7021, 7023).
void GlueObjectToLimb(int object, int target, int limb, int mode);
void GlueObjectToLimb(int object, int target, int limb);
void UnglueObject(int object);  // stays where the limb is
void SetObjectToObjectOrientation(int object, int other, int copyPivot);
void SetObjectToObjectOrientation(int object, int other);
void SetObjectToCameraOrientation(int object);
void SetObjectWorldMatrix(int object,
                          int matrix);  // a matrix of the vector bank; locks it
float ObjectPositionX(int object);
float ObjectPositionY(int object);
float ObjectPositionZ(int object);
float ObjectAngleX(int object);
float ObjectAngleY(int object);
float ObjectAngleZ(int object);
float ObjectWorldX(int object);  // the glued position for a glued object
float ObjectWorldY(int object);
float ObjectWorldZ(int object);

// Appearance, on every mesh of an object (instances refused, 7008, unless
// marked). Colours are ARGB.
void SetObject(int object, int solid, int transparency, int cull);
// filter: stage 0's filters become filter + 1; light, fog, ambient: on when 1.
void SetObject(int object, int solid, int transparency, int cull, int filter, int light, int fog,
               int ambient);
void SetObjectWireframe(int object, int flag);
// 0 off; 1 to 6 on; 4 and 6 alpha-tested at 207; 2, 3, 5, 6 sorted by distance;
// 5 with priority.
void SetObjectTransparency(int object, int mode);
void SetObjectCull(int object,
                   int mode);  // 0 or below off; otherwise on in that direction
void SetObjectFilter(int object, int stage, int filter);
void SetObjectFilter(int object, int filter);
void SetObjectLight(int object, int flag);
void SetObjectFog(int object, int flag);
void SetObjectAmbient(int object, int flag);
void SetObjectMask(int object,
                   uint32_t mask);  // bit n: drawn by camera n; instances too
void GhostObjectOn(int object, int mode);
void GhostObjectOn(int object);  // blend mode 2
void GhostObjectOff(int object);
void LockObjectOn(int object);  // fixed to the screen; instances too
void LockObjectOff(int object);
void DisableObjectZDepth(int object);
void EnableObjectZDepth(int object);
void DisableObjectZRead(int object);
void EnableObjectZRead(int object);
void DisableObjectZWrite(int object);
void EnableObjectZWrite(int object);
void SetObjectBias(int object, float slopeBias, float bias);
void DisableObjectBias(int object);
void SetObjectFOV(int object, float degrees);  // 0: the camera's
void SetObjectMipmapBias(int object, int limb,
                         float bias);  // limb -1: every mesh
void SetObjectMipmapBias(int object, float bias);
// The material's diffuse colour (instances: a colour of their own); toVertices
// 1 writes the colour into every vertex that has one instead.
void ColorObject(int object, uint32_t colour, int toVertices);
void ColorObject(int object, uint32_t colour);
void SetObjectAmbience(int object, uint32_t colour);
void SetObjectSpecular(int object, uint32_t colour);
void SetObjectEmissive(int object, uint32_t colour);
void SetObjectSpecularPower(int object, float power);
void FadeObject(int object,
                float percent);                     // diffuse and ambient grey at percent / 100
void SetAlphaMappingOn(int object, float percent);  // instances too
// Wireframes of the bounds (a box and a sphere a hundredth larger), unlit: of
// every limb, or of one limb's mesh; refitted when the bounds change. Instances
// too.
void ShowObjectBounds(int object);
void ShowObjectBounds(int object, int limb);  // 7021, 7023
void HideObjectBounds(int object);            // every limb's too
void ExcludeObjectOn(int object);             // not drawn; instances too
void ExcludeObjectOff(int object);

// Normals: recomputed from the triangles (meshes with positions and normals),
// or smoothed across vertices at the same position whose normals differ by at
// most percent / 100 on average per component.
void SetObjectNormals(int object);
void SetObjectSmoothing(int object, float percent);  // 0 to 100
void SetLimbNormals(int object, int limb);
void SetLimbSmoothing(int object, int limb, float percent);

// Limbs: an object's frames numbered depth first (a limb, its children, then
// its siblings), limb 0 the root. Adding, removing and linking renumber them.
void AddLimb(int object, int limb,
             int mesh);                 // limb = the limb count; 7026, 7028
void RemoveLimb(int object, int limb);  // with its children; limb 0: 7021
// From `distance` (camera 0's) on, each frame draws the mesh of the source's frame of the
// same name (any case) with its own texture stages: level 0 the first such mesh, level 1 a
// second one further away. A frame keeps the mesh it already has at that level.
void AddLODToObject(int object, int source, int level, float distance);
void LinkLimb(int object, int parent,
              int limb);  // under parent, last; never limb 0 (7021)
                          // nor under itself (7023)
void OffsetLimb(int object, int limb, float x, float y, float z);
void OffsetLimb(int object, int limb, float x, float y, float z,
                int mode);  // mode unused
void RotateLimb(int object, int limb, float x, float y, float z);
void RotateLimb(int object, int limb, float x, float y, float z, int mode);
void ScaleLimb(int object, int limb, float x, float y, float z);  // percent
void ScaleLimb(int object, int limb, float x, float y, float z, int mode);
void ShowLimb(int object, int limb);  // instances too: their own limb visibility
void HideLimb(int object, int limb);
void TextureLimb(int object, int limb, int image);
void TextureLimb(int object, int limb, int stage, int image);
void ColorLimb(int object, int limb, uint32_t colour);
// The limb's mesh replaced by a copy of the bank mesh, keeping its texture
// stages; 7032 for a limb without a mesh.
void ChangeMesh(int object, int limb, int mesh);
int LimbExist(int object, int limb);  // 7021
float LimbOffsetX(int object, int limb);
float LimbOffsetY(int object, int limb);
float LimbOffsetZ(int object, int limb);
float LimbAngleX(int object, int limb);
float LimbAngleY(int object, int limb);
float LimbAngleZ(int object, int limb);
float LimbScaleX(int object, int limb);
float LimbScaleY(int object, int limb);
float LimbScaleZ(int object, int limb);
float LimbPositionX(int object, int limb);  // in the world
float LimbPositionY(int object, int limb);
float LimbPositionZ(int object, int limb);
float LimbDirectionX(int object, int limb);  // angles in the world
float LimbDirectionY(int object, int limb);
float LimbDirectionZ(int object, int limb);
int LimbTexture(int object, int limb);  // stage 0's image
int LimbVisible(int object, int limb);
int LimbCount(int object);  // limbs run from 0 to the count - 1

// Queries (instances allowed).
int ObjectVisible(int object);
float ObjectSize(int object);  // the radius, scaled
float ObjectSizeX(int object,
                  int scaled);  // the extent of the bounds, scaled when 1
float ObjectSizeX(int object);
float ObjectSizeY(int object, int scaled);
float ObjectSizeY(int object);
float ObjectSizeZ(int object, int scaled);
float ObjectSizeZ(int object);
float ObjectCollisionCenterX(int object);  // the bounds' centre, in the object's space
float ObjectCollisionCenterY(int object);
float ObjectCollisionCenterZ(int object);

// Collision. Each object has a shape: a sphere after loading or making (its scaled radius
// about its world centre), a box for the built-in primitives (its bounds turned by its world
// matrix, or a fixed box) or its polygons (every triangle of its shown limbs). Objects with
// collision off (it starts on) take part in no test. 7006, 7008 for the object; instances
// are allowed.
void SetObjectCollisionOn(int object);
void SetObjectCollisionOff(int object);
void SetObjectCollisionToSpheres(int object);
void SetObjectCollisionToBoxes(int object);
void SetObjectCollisionToPolygons(int object);
// A box of the object's space (corners in any order) as its shape, turning with the object or,
// with turnsWithObject 0, only following its position; an animation keeps it.
void MakeObjectCollisionBox(int object, float x1, float y1, float z1, float x2, float y2, float z2,
                            int turnsWithObject);
void DeleteObjectCollisionBox(int object);  // the bounds again
// Off: the automatic pass and ObjectCollision and ObjectHit do nothing; rays still answer.
void SetGlobalCollisionOn();
void SetGlobalCollisionOff();
// Each frame an object that moved is swept as a sphere of this radius from its previous to
// its current position against the other objects: response 0 puts it back, 1 slides it along
// what it met (at most five times). Radius 0 ends it.
void AutomaticObjectCollision(int object, float radius, int response);
// The same for a camera, kept as a sphere (its proxy); radius 0 removes the proxy. A missing
// camera is ignored.
void AutomaticCameraCollision(int camera, float radius, int response);
// target 0: the first object (in creation order) that the object touches, or 0; otherwise 1
// when the two touch.
int ObjectCollision(int object, int target);
// As ObjectCollision, but only when the contact begins: 0 again while it lasts.
int ObjectHit(int object, int target);
// The distance from the segment's start to the first surface of the object's shown limbs
// (from either side, from inside too), 0 when there is none.
float IntersectObject(int object, float x1, float y1, float z1, float x2, float y2, float z2);
// The same for one limb, shown or not; 7021, 7023.
float IntersectLimb(int object, int limb, float x1, float y1, float z1, float x2, float y2,
                    float z2);
// The nearest shown object of first..last (0, 0: every one) under the screen point, through
// the current camera; GetPickDistance gives its distance from the camera (0 for none).
int PickObject(int x, int y, int first, int last);
float GetPickDistance();
// How far the automatic pass moved the object last frame (0 when it met nothing).
float GetObjectCollisionX(int object);
float GetObjectCollisionY(int object);
float GetObjectCollisionZ(int object);
// The position through the current camera, in pixels of its viewport.
int ObjectScreenX(int object);
int ObjectScreenY(int object);
int ObjectInScreen(int object);  // its sphere within the view and before the far plane

// Textures: the image on stage 0 (the stages start again) or on the given stage
// (0 to 7).
void TextureObject(int object, int image);
void TextureObject(int object, int stage, int image);

// Vertex data: one mesh at a time is locked for editing; vertex and index
// numbers outside its counts are ignored (and read as 0). Deleting the mesh,
// its limb or its object releases the lock.
void LockVertexDataForLimb(int object, int limb,
                           int mode);  // 7006, 7008, 7021, 7023
void LockVertexDataForLimb(int object, int limb);
void LockVertexDataForMesh(int mesh);  // 7001, 7003
void UnlockVertexData();               // bounds again; a lock of mode 2 also drops the vertex
                                       // backup
int GetVertexDataVertexCount();
int GetVertexDataIndexCount();
void SetVertexDataPosition(int vertex, float x, float y, float z);
void SetVertexDataNormals(int vertex, float x, float y, float z);
void SetVertexDataUV(int vertex, float u, float v);
void SetVertexDataDiffuse(int vertex, uint32_t colour);
void SetIndexData(int index, int vertex);
float GetVertexDataPositionX(int vertex);
float GetVertexDataPositionY(int vertex);
float GetVertexDataPositionZ(int vertex);
float GetVertexDataNormalsX(int vertex);
float GetVertexDataNormalsY(int vertex);
float GetVertexDataNormalsZ(int vertex);
float GetVertexDataU(int vertex);
float GetVertexDataV(int vertex);
uint32_t GetVertexDataDiffuse(int vertex);
int GetIndexData(int index);

// Texture coordinates of a set (0 when not given) moved or scaled on every
// vertex.
void ScrollObjectTexture(int object, int set, float du, float dv);
void ScrollObjectTexture(int object, float du, float dv);
void ScaleObjectTexture(int object, int set, float su, float sv);
void ScaleObjectTexture(int object, float su, float sv);
void ScrollLimbTexture(int object, int limb, float du, float dv);
void ScaleLimbTexture(int object, int limb, float su, float sv);
// A stage's address mode (U and V) and mip filter.
void SetObjectTextureMode(int object, int stage, int addressMode, int mipFilter);
void SetObjectTextureMode(int object, int addressMode, int mipFilter);
// Stage 1 over stage 0: sphere mapping (coordinates from camera-space normals),
// light and detail maps (coordinate set 0, modulated and added), or any
// operation on any stage.
void SetSphereMapping(int object, int image);
void SetLightMapping(int object, int image);
void SetDetailMapping(int object, int image);
void SetBlendMapping(int object, int stage, int image, int operation, int coordinateMode);
void SetBlendMapping(int object, int stage, int image, int operation);
void SetBlendMapping(int object, int image, int operation);  // stage 1
// Stage 1 of every mesh reflects a cube texture made of six images (faces +x, -x, +y, -y,
// +z, -z, each drawn at the first image's width), modulating what is below; the images'
// cube links name its faces. Nothing when an image has no picture.
void SetCubeMapping(int object, int image1, int image2, int image3, int image4, int image5,
                    int image6);

// Buffers of objects made from now on: 0 their own (the default), 1 shared with others.
void SetGlobalObjectCreation(int mode);

// Shadows cast through the stencil buffer by the light chosen (light 0 at first); nothing
// without a stencil buffer. The volume is swept `range` units from the light (1000 when
// -1), from every limb's mesh or, when given, the bank mesh in place of the root's.
void SetShadowShadingOn(int object, int mesh, float range, int mode);
void SetShadowShadingOn(int object);
void SetShadowShadingOff(int object);                          // ends its shadow, or its mirror
void SetShadowPosition(int light, float x, float y, float z);  // light -1: from the point
void StencilPassesOn();  // the shadow and reflection passes run (the default)
void StencilPassesOff();
void SetShadowColor(int red, int green, int blue, int strength);  // strength: alpha, 64 first
void SetShadowLayers(int count);                                  // 1 to 64: darker overlaps
// The object becomes a mirror (the plane through its position facing along its look axis):
// the scene on that side is drawn reflected where the plane shows, in a second pass. While
// any mirror remains, shadows are not drawn. Nothing without a stencil buffer.
void SetReflectionShadingOn(int object);
void SetReflectionColor(int red, int green, int blue, int alpha);  // laid over reflections

// Mesh bank.
// Every triangle of the object in its own space, in its first mesh's format
// (one vertex a corner above 65,535 vertices); replaces a mesh of that number.
// 7001, 7006, 7008, 7002.
void MakeMeshFromObject(int mesh, int object);
// The mesh's volume as boxes of a grid of cells (nx and nz at least 3, ny at
// least 1; nothing for a count above 50), carved by rays along z from the front
// and back: one quad a side of a box next to an empty cell or the grid's
// border. Unchanged when more than 65,535 indices would be needed. The second
// and third values are not used.
void ConvertMeshToBoxes(int mesh, int unused1, int unused2, int xCells, int yCells, int zCells);
// Every Mesh of an X file (text, binary or compressed; meshes inside frames placed by them)
// as one triangle list: position, and normal, diffuse and one texture set when the file has
// them; 16-bit indices, or one vertex a corner past 65,535. The first material is the
// mesh's. Replaces a mesh of that number. 7001; 7003 when the file cannot be read.
void LoadMesh(const char* file, int mesh);
// Writes the mesh as a text X file (replacing a file of that name). 7001, 7003 (also when
// the file cannot be written).
void SaveMesh(const char* file, int mesh);
// Keeps about `percent` of the mesh's triangles (below 1: 1; 100 and above: unchanged) by
// collapsing the edges whose loss changes the surface least, in the mesh's own vertex
// format; seams (one position, other normals or texture coordinates) and borders stay where
// they are. 7001, 7003.
void ReduceMesh(int mesh, int percent);
void DeleteMesh(int mesh);  // 7001, 7003
int MeshExist(int mesh);

}  // namespace nk
