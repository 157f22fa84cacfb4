! Writes the expected cell reports cell_report_*.txt: the cell worked out in single precision
! from the textbook formulas (Giacovazzo, Fundamentals of Crystallography, ch. 2; Busing &
! Levy (1967)) and printed by gfortran in the report's layout.
! Build and run:  gfortran -O0 cell_report_expected.f90 -o /tmp/cell_report && /tmp/cell_report
program cell_report_expected
  implicit none
  call report('cell_report_orthorhombic.txt', [5.0, 6.0, 7.0], [90.0, 90.0, 90.0], 'C')
  call report('cell_report_triclinic_a.txt', [5.1234, 7.3456, 9.2345], [84.12, 101.5, 95.3], 'a')
contains
  real function cosd1(x)
    real, intent(in) :: x
    cosd1 = real(cos(dble(x) * 0.017453292519943295d0))
  end function
  real function sind1(x)
    real, intent(in) :: x
    sind1 = real(sin(dble(x) * 0.017453292519943295d0))
  end function
  real function acosd1(x)
    real, intent(in) :: x
    if (abs(x) > 1.0) then
      acosd1 = merge(0.0, 180.0, x > 0.0)
    else
      acosd1 = real(dble(acos(x)) * 57.29577951308232d0)
    end if
  end function
  subroutine invert(a, b)
    real, intent(in) :: a(3,3)
    real, intent(out) :: b(3,3)
    real :: c(3,3), det
    integer :: i, j
    c(1,1) = a(2,2)*a(3,3) - a(2,3)*a(3,2)
    c(1,2) = -(a(2,1)*a(3,3) - a(2,3)*a(3,1))
    c(1,3) = a(2,1)*a(3,2) - a(2,2)*a(3,1)
    c(2,1) = -(a(1,2)*a(3,3) - a(1,3)*a(3,2))
    c(2,2) = a(1,1)*a(3,3) - a(1,3)*a(3,1)
    c(2,3) = -(a(1,1)*a(3,2) - a(1,2)*a(3,1))
    c(3,1) = a(1,2)*a(2,3) - a(1,3)*a(2,2)
    c(3,2) = -(a(1,1)*a(2,3) - a(1,3)*a(2,1))
    c(3,3) = a(1,1)*a(2,2) - a(1,2)*a(2,1)
    det = a(1,1)*c(1,1) + a(1,2)*c(1,2) + a(1,3)*c(1,3)
    do i = 1, 3
      do j = 1, 3
        b(i,j) = c(j,i) / det
      end do
    end do
  end subroutine
  subroutine report(file, l, ang, frame)
    character(len=*), intent(in) :: file
    real, intent(in) :: l(3), ang(3)
    character, intent(in) :: frame
    real :: ca, cb, cg, sa, sb, sg, v, rl(3), ra(3), cas, cbs, cgs
    real :: gd(3,3), gr(3,3), cr(3,3), oc(3,3), bl(3,3), bli(3,3), car, cbr, cgr, sbr, sgr
    integer :: i
    ca = cosd1(ang(1)); cb = cosd1(ang(2)); cg = cosd1(ang(3))
    sa = sind1(ang(1)); sb = sind1(ang(2)); sg = sind1(ang(3))
    v = l(1)*l(2)*l(3)*sqrt(abs(1.0 - ca*ca - cb*cb - cg*cg + 2.0*ca*cb*cg))
    rl = [l(2)*l(3)*sa/v, l(3)*l(1)*sb/v, l(1)*l(2)*sg/v]
    cas = (cb*cg - ca)/(sb*sg); cbs = (ca*cg - cb)/(sa*sg); cgs = (ca*cb - cg)/(sa*sb)
    ra = [acosd1(cas), acosd1(cbs), acosd1(cgs)]
    cr = 0.0
    if (frame == 'A' .or. frame == 'a') then
      cr(1,1) = l(1); cr(1,2) = l(2)*cg; cr(2,2) = l(2)*sg
      cr(1,3) = l(3)*cb; cr(2,3) = -l(3)*sb*cas; cr(3,3) = l(3)*sb*sqrt(1.0 - cas*cas)
    else
      cr(1,1) = l(1)*sb*sqrt(1.0 - cgs*cgs); cr(2,1) = -l(1)*sb*cgs; cr(3,1) = l(1)*cb
      cr(2,2) = l(2)*sa; cr(3,2) = l(2)*ca; cr(3,3) = l(3)
    end if
    call invert(cr, oc)
    gd = reshape([l(1)**2, l(1)*l(2)*cg, l(1)*l(3)*cb, l(1)*l(2)*cg, l(2)**2, l(2)*l(3)*ca, &
                  l(1)*l(3)*cb, l(2)*l(3)*ca, l(3)**2], [3,3])
    car = cosd1(ra(1)); cbr = cosd1(ra(2)); cgr = cosd1(ra(3)); sbr = sind1(ra(2)); sgr = sind1(ra(3))
    gr = reshape([rl(1)**2, rl(1)*rl(2)*cgr, rl(1)*rl(3)*cbr, rl(1)*rl(2)*cgr, rl(2)**2, rl(2)*rl(3)*car, &
                  rl(1)*rl(3)*cbr, rl(2)*rl(3)*car, rl(3)**2], [3,3])
    if (frame == 'C') then
      bl = transpose(oc); bli = transpose(cr)
    else
      bl = 0.0
      bl(1,1) = rl(1); bl(1,2) = rl(2)*cgr; bl(1,3) = rl(3)*cbr
      bl(2,2) = rl(2)*sgr; bl(2,3) = -rl(3)*sbr*ca; bl(3,3) = 1.0/l(3)
      call invert(bl, bli)
    end if

    open(10, file=file, status='replace')
    write(10, '(/,a)') '        Metric information:'
    write(10, '(a,/)') '        -------------------'
    write(10, '(a,/)') ' => Direct cell parameters:'
    write(10, '(a,f12.4,a,f12.4,a,f12.4)') '         a = ', l(1), '      b = ', l(2), '      c = ', l(3)
    write(10, '(a,f12.3,a,f12.3,a,f12.3)') '     alpha = ', ang(1), '   beta = ', ang(2), '  gamma = ', ang(3)
    write(10, '(a,f12.4)') '                        Direct Cell Volume = ', v
    write(10, '(/,a,/)') ' => Reciprocal cell parameters:'
    write(10, '(a,f12.6,a,f12.6,a,f12.6)') '         a*= ', rl(1), '      b*= ', rl(2), '      c*= ', rl(3)
    write(10, '(a,f12.3,a,f12.3,a,f12.3)') '     alpha*= ', ra(1), '   beta*= ', ra(2), '  gamma*= ', ra(3)
    write(10, '(a,f12.8)') '                    Reciprocal Cell Volume = ', 1.0/v
    write(10, '(/,a,/)') ' => Direct and Reciprocal Metric Tensors:'
    write(10, '(a)') '                   GD                                       GR'
    do i = 1, 3
      write(10, '(3f12.4,6x,3f12.6)') gd(i,:), gr(i,:)
    end do
    if (frame == 'A' .or. frame == 'a') then
      write(10, '(/,a,/)') ' =>  Cartesian frame: x // a; y is in the ab-plane; z is x ^ y   '
    else
      write(10, '(/,a,/)') ' =>  Cartesian frame: z // c; y is in the bc-plane; x is y ^ z   '
    end if
    write(10, '(a)') '     Crystal_to_Orthonormal_Matrix              Orthonormal_to_Crystal Matrix'
    write(10, '(a)') '              Cr_Orth_cel                               Orth_Cr_cel  '
    do i = 1, 3
      write(10, '(3f12.4,6x,3f12.6)') cr(i,:), oc(i,:)
    end do
    write(10, '(/,a)') '     Busing-Levy B-matrix: Hc=B.H            Inverse of the Busing-Levy B-matrix'
    write(10, '(a)') '                BL_M                                      BL_Minv  '
    do i = 1, 3
      write(10, '(3f12.6,6x,3f12.4)') bl(i,:), bli(i,:)
    end do
    close(10)
  end subroutine
end program
