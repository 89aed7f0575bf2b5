/*
 * Builds as strings the two HTML pages placed beside an FLV or SWF output, and writes one to disk.
 * FlvPageText points the player movie flv_player.swf at the output through its file parameter.
 * SwfPageText loads swf_player.swf and hands it the movie name from page script run on load. Both
 * pages splice in the shared header constants, and the width and height, converted to text once,
 * into their object and embed tags.
 */
#include "convert/html_pages.h"

#include <fstream>

namespace tarn {

std::string FlvPageText(const std::string& movie, int width, int height) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  std::string page;
  page += "<html><head><title>Tarn Software</title>\n";
  // Only this page needs the charset line; the SWF page states UTF-8 in its own meta tag.
  page += kFlvCharsetLine;
  page += kRuffleScriptLine;
  // Placed after the Ruffle script and before the page's own style block, so both pages share one
  // look.
  page += kPageStyle;
  page += "<style><!-- \\\\\n";
  page += "body,td,a,.h{font-family:arial,sans-serif;}\n";
  page += "a{text-decoration:none; color:blue}\n";
  page += ".h{font-size: 20px;}\n";
  page += "//--></style></head><body>\n";
  page += "<table height=100% width=100%>\n";
  page += "<tr><td valign=top align=center><object classid=\"clsid:D27CDB6E-AE6D-11cf-96B8-444553540000\" codebase=\"";
  page += kPluginCabinetAddress;
  // The object tag carries the size and the player address with the movie as its file parameter;
  // the embed tag below repeats size and player for browsers that read embed rather than object.
  page += "#version=6,0,29,0\" type=\"application/x-shockwave-flash\" data=\"flv_player.swf?file=" + movie +
          "\" width=" + w + " height=" + h + " wmode=\"transparent\">\n";
  page += "<param name=\"movie\" value=\"flv_player.swf?file=" + movie + "\"/>\n";
  page += "<param name=\"wmode\" value=\"transparent\"/>\n";
  page += "<embed src=\"flv_player.swf?" + movie + "\" wmode=transparent WIDTH=" + w + " HEIGHT=" + h +
          " TYPE=\"application/x-shockwave-flash\" PLUGINSPAGE=\"";
  page += kPluginDownloadAddress;
  page += "\"></embed></object></td></tr>\n";
  page += "<tr><td align=center><font size=-2><a href=\"";
  page += kMakerWebSiteAddress;
  page += "\">Made with Tarn Orvane</a></font></td></tr></table></body></html>";
  return page;
}

std::string SwfPageText(const std::string& movie, int width, int height) {
  const std::string w = std::to_string(width);
  const std::string h = std::to_string(height);
  std::string page;
  page += "<!-- saved from url=(0013)about:internet -->\n";
  page += "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">";
  page += "<HTML>\n";
  page += "<HEAD>\n";
  page += "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\" />\n";
  page += "<TITLE>Tarn Software</TITLE>\n";
  page += kRuffleScriptLine;
  page += kPageStyle;
  page += "</HEAD>\n";
  // On load the page passes the movie name, then a play command and colour 1, to the player
  // through the functions defined in the script block that follows.
  page += "<BODY bgcolor=\"#ffffff\"Onload=\"javascript:set_movie('" + movie + "'); fs_play(); fs_color(1)\">\n";
  page += "<script language=\"JavaScript\">\n";
  page += "<!--\n";
  page += "var isInternetExplorer = navigator.appName.indexOf(\"Microsoft\") != -1;\n";
  page += "function fs_player_DoFSCommand(command, args) {\n";
  page += "var fs_playerObj = isInternetExplorer ? document.all.fs_player : document.fs_player;\n";
  page += "   if(command=='error')\n";
  page += " {alert(\"ERROR! \"+args);}\n";
  page += "}\n";
  page += "function set_movie(tt1)\n";
  page += "{\n";
  // Each helper sets FlashVars on the element with id fs_player; both the object and the embed
  // below carry that id.
  page += " document.all['fs_player'].FlashVars='movie_name='+tt1;\n";
  page += "}\n";
  page += "function fs_play()\n";
  page += "{\n";
  page += " document.all['fs_player'].FlashVars='player_command=play';\n";
  page += "}\n";
  page += "function fs_stop()\n";
  page += "{\n";
  page += " document.all['fs_player'].FlashVars='player_command=stop';\n";
  page += "}\n";
  page += "function fs_color(tt1)\n";
  page += "{\n";
  page += " document.all['fs_player'].FlashVars='player_color='+tt1;\n";
  page += "}\n";
  page += "//-->\n";
  page += "</script>\n";
  page += "<TABLE WIDTH=\"100%\" HEIGHT=\"100%\">\n";
  page += "<TR><TD>\n";
  page += "<CENTER>\n";
  page += "<object classid=\"clsid:d27cdb6e-ae6d-11cf-96b8-444553540000\"\n";
  page += " codebase=\"";
  page += kPluginCabinetAddress;
  page += "#version=8,0,0,0\"\n";
  page += "WIDTH=\"" + w + "\" HEIGHT=\"" + h + "\"  id=\"fs_player\" align=\"middle\">\n";
  page += "<param name=\"allowScriptAccess\" value=\"sameDomain\" />\n";
  // The object plays swf_player.swf, while the embed below plays the output movie directly.
  page += "<param name=\"movie\" value=\"swf_player.swf\" />\n";
  page += "<param name=\"quality\" value=\"high\" />\n";
  page += "<param name=\"bgcolor\" value=\"#ffffff\" />\n";
  page += "<embed src=\"" + movie + "\" quality=\"high\" bgcolor=\"#ffffff\" WIDTH=\"" + w + "\" HEIGHT=\"" + h +
          "\" \n";
  page += "swLiveConnect=true id=\"fs_player\" name=\"fs_player\" align=\"middle\" allowScriptAccess=\"sameDomain\" "
          "type=\"application/x-shockwave-flash\" pluginspage=\"";
  page += kPluginDownloadAddress;
  page += "\" />\n";
  page += "</OBJECT>\n";
  page += "</CENTER>\n";
  page += "</TD></TR>\n";
  page += "</TABLE>\n";
  page += "</BODY>\n";
  page += "</HTML>\n";
  return page;
}

bool WriteHtmlPage(const std::string& pagePath, const std::string& text) {
  // Binary mode writes the text byte for byte, and trunc drops any longer earlier page at that
  // path.
  std::ofstream out(pagePath, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
  // Closing first flushes the buffer, so a write error that only shows at flush still makes the
  // result false.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace tarn
