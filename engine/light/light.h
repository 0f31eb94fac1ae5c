// Lights: numbered fixed-function lights (0 to 22,000,000; device light index = number, the
// device uses the first 8 switched on), the ambient light and fog. Light 0 is a directional
// light made at start. Angles are degrees, colours 0x00RRGGBB.
//
// Codes: 7301 light number out of range, 7302 light exists, 7303 no such light,
// 7305 light 0 cannot be made or deleted, 7801 no such vector.
#pragma once
#include <cstdint>

namespace nk {

// Bank.
void MakeLight(int light);    // a white point light at the origin, range 1000; 7302, 7305
void DeleteLight(int light);  // also switched off on the device; 7305
int LightExist(int light);

// Kinds, place and colour (each sent to the device at once).
void SetDirectionalLight(int light, float x, float y, float z);
void SetPointLight(int light, float x, float y, float z);
void SetSpotLight(int light, float innerAngle, float outerAngle);
void SetLightRange(int light, float range);  // a range of 0 or less has no falloff
void PositionLight(int light, float x, float y, float z);
void RotateLight(int light, float ax, float ay, float az);
void PointLight(int light, float x, float y, float z);  // nothing when the point is its position
void ColorLight(int light, uint32_t colour);
void ColorLightRGB(int light, int red, int green, int blue);
void ShowLight(int light);
void HideLight(int light);

// Stored only: the device sees them when the light is next sent (UpdateLight and the above).
void SetLightSpecular(int light, float alpha, float red, float green, float blue);
void SetLightAmbient(int light, float alpha, float red, float green, float blue);
void SetLightFalloff(int light, float value);
void SetLightAttenuation0(int light, float value);
void SetLightAttenuation1(int light, float value);
void SetLightAttenuation2(int light, float value);
void UpdateLight(int light);

// Through the vector bank (7801 when the vector does not exist).
void PositionLightFromVector(int light, int vector);
void RotateLightFromVector(int light, int vector);  // the vector holds angles
void SetVectorToLightPosition(int vector, int light);
void SetVectorToLightDirection(int vector, int light);

// Queries.
int LightType(int light);  // 1 directional, 2 point, 3 spot; -1 when missing
float LightPositionX(int light);
float LightPositionY(int light);
float LightPositionZ(int light);
float LightDirectionX(int light);
float LightDirectionY(int light);
float LightDirectionZ(int light);
float LightRange(int light);
int LightVisible(int light);

// Device switches, ambient light and fog.
void SetNormalizationOn();
void SetNormalizationOff();
void SetSpecularOn();
void SetSpecularOff();
void SetAmbientLight(int percent);  // of the ambient colour, each component at most 255
void ColorAmbientLight(uint32_t colour);
void FogOn();
void FogOff();
void FogColor(int red, int green, int blue);
void FogColor(uint32_t colour);
void FogDistance(float end);
void FogDistance(float start, float end);

}  // namespace nk
