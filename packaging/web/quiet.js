// Qt 6.4 asks the browser about its clipboard permissions at start and never looks at the
// answer; engines that know no such permission (WebKit) reject the question, which the console
// would report as an uncaught error. The answer gets a handler; Qt's use of it is unchanged.
(function () {
  "use strict";
  var permissions = navigator.permissions;
  if (!permissions || !permissions.query)
    return;
  var query = permissions.query;
  permissions.query = function (descriptor) {
    var answer = query.apply(this, arguments);
    if (descriptor && /^clipboard-/.test(descriptor.name))
      answer.catch(function () {});
    return answer;
  };
})();
