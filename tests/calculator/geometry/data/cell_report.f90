! Expected log lines of the cell report, written with the report's own formats and
! single-precision arithmetic; each line as the console writes it (two blanks of indentation,
! a blank line as three blanks).
!   cell_report_monoclinic.txt   a 7.1, b 9.25, c 11.3, beta 104.5
!   cell_report_obtuse.txt       a 5, b 6, c 7, all angles 130 (written with their supplements)
! Degree sines and cosines are the exact ones (cosd, sind).
! gfortran -fdec-math cell_report.f90 -o report && ./report
program cell_report
  implicit none
  open(7, file='cell_report_monoclinic.txt', status='replace')
  call report(7, (/7.1, 9.25, 11.3, 90.0, 104.5, 90.0/))
  close(7)
  open(7, file='cell_report_obtuse.txt', status='replace')
  call report(7, (/5.0, 6.0, 7.0, 50.0, 50.0, 50.0/))
  close(7)
contains
  ! The arc-cosine in single precision, its conversion to degrees in double.
  real function arccos_deg(x)
    real, intent(in) :: x
    arccos_deg = real(dble(acos(x)) * 180d0 / acos(-1d0))
  end function
  subroutine line(u, text)
    integer, intent(in) :: u
    character(len=*), intent(in) :: text
    if (len_trim(text) == 0) then
      write(u, '(A)') '   '
    else
      write(u, '(A)') '  '//trim(text)
    end if
  end subroutine
  subroutine report(u, p)
    integer, intent(in) :: u
    real, intent(in) :: p(6)
    real :: ca, cb, cg, sa, sb, sg, v, r(6)
    character(len=512) :: buf
    ca = cosd(p(4)); cb = cosd(p(5)); cg = cosd(p(6))
    sa = sind(p(4)); sb = sind(p(5)); sg = sind(p(6))
    v = p(1)*p(2)*p(3)*sqrt(1.-ca*ca-cb*cb-cg*cg+2.*ca*cb*cg)
    r(1) = p(2)*p(3)*sa/v; r(2) = p(3)*p(1)*sb/v; r(3) = p(1)*p(2)*sg/v
    r(4) = arccos_deg((cb*cg-ca)/(sb*sg))
    r(5) = arccos_deg((cg*ca-cb)/(sg*sa))
    r(6) = arccos_deg((ca*cb-cg)/(sa*sb))
    call line(u, ' ')
    call line(u, '          Crystallographic unit cell ')
    call line(u, '          --------------------------')
    call line(u, ' ')
    call line(u, '            >>> Direct cell parameters:  ')
    write(buf, '(A,F10.5,A)') '                 .     a = ', p(1), ' (A)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .     b = ', p(2), ' (A)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .     c = ', p(3), ' (A)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .  alfa = ', p(4), ' (deg)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .  beta = ', p(5), ' (deg)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 . gamma = ', p(6), ' (deg)'; call line(u, buf)
    call line(u, ' ')
    write(buf, '(A,F15.2,A)') '                 . unit cell volume : ', v, ' A3'; call line(u, buf)
    call line(u, ' ')
    call line(u, '            >>> Reciprocal cell parameters:  ')
    write(buf, '(A,F10.5,A)') '                 .     a* = ', r(1), ' (A-1)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .     b* = ', r(2), ' (A-1)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .     c* = ', r(3), ' (A-1)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .  alfa* = ', r(4), ' (deg-1)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 .  beta* = ', r(5), ' (deg-1)'; call line(u, buf)
    write(buf, '(A,F10.5,A)') '                 . gamma* = ', r(6), ' (deg-1)'; call line(u, buf)
    call line(u, ' ')
    write(buf, '(A,F10.5,A)') '                 . reciprocal volume = ', 1./v, ' A-3'; call line(u, buf)
    call line(u, ' ')
  end subroutine
end program
